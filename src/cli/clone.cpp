// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/clone.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "cli/radio_ops.hpp"
#include "core/state.hpp"
#include "host/clock.hpp"
#include "link/protocol.hpp"
#include "link/trace.hpp"
#include "model/layout.hpp"
#include "model/model_code.hpp"

namespace {

constexpr uint8_t PHASE_CONNECTING = 0, PHASE_BACKUP = 1, PHASE_WRITING = 2, PHASE_VERIFYING = 3;
const char* const phase_names[] = {"connecting", "backing up", "writing", "verifying"};

enum Outcome : uint8_t {
  OUTCOME_RUNNING,
  OUTCOME_VERIFIED,
  OUTCOME_NOTHING_WRITTEN,
  OUTCOME_PARTIAL,
  OUTCOME_UNVERIFIED,
};

// A radio's news to the first process. Each goes in one write() of a few bytes, which a pipe
// never tears.
struct Report {
  uint8_t phase, percent, outcome;
  char model[MODEL_NAME_SIZE];  // "" until the radio has answered
};

struct Radio {
  std::string port;
  pid_t pid = -1;
  int reports = -1, messages = -1;  // the read ends of its pipes; -1 once closed
  Report last{};
  std::string partial;  // the bytes of a report not yet whole
  std::string text;     // what its process wrote on stderr
  int status = 0;
};

constexpr uint64_t REDRAW_US = 100000;      // the table at most ten times a second
constexpr uint64_t STOP_AGAIN_US = 500000;  // Ctrl+C is passed on again until every radio ends

std::atomic<bool> stop_requested;  // lock-free, so the signal handler may set it
void on_stop(int) { stop_requested = true; }

// ---- In a radio's own process ----

int report_fd = -1;
Report now{};

void send_report() { (void)!write(report_fd, &now, sizeof now); }

// The radio's model, once it has answered the identify request.
void take_model() {
  if (now.model[0]) return;
  const uint8_t* a = g.link.type_answer;
  bool answered = false;
  for (int i = 0; i < TYPE_ANSWER_LENGTH; i++) answered = answered || a[i] != 0;
  if (!answered) return;
  // The answer holds the model code reversed. model_name names the model code of the edit data,
  // which this process has no other use for.
  for (int i = 0; i < MODEL_CODE_LENGTH; i++) g.model.edit[MODEL_CODE + i] = a[MODEL_CODE_LENGTH - 1 - i];
  model_name(now.model);
}

void on_progress(const char* what, uint16_t total, uint16_t done) {
  uint8_t phase = std::strcmp(what, "connecting") == 0   ? PHASE_CONNECTING
                  : std::strncmp(what, "saving", 6) == 0 ? PHASE_BACKUP
                  : std::strcmp(what, "writing") == 0    ? PHASE_WRITING
                  : std::strcmp(what, "verifying") == 0  ? PHASE_VERIFYING
                                                         : now.phase;
  uint8_t percent = uint8_t(done * 100 / total);
  bool had_model = now.model[0] != 0;
  take_model();
  if (phase == now.phase && percent == now.percent && had_model == (now.model[0] != 0)) return;
  now.phase = phase;
  now.percent = percent;
  send_report();
}

[[noreturn]] void run_radio(const std::string& port, int reports, int messages, const uint8_t* image,
                            bool force) {
  dup2(messages, 2);
  close(messages);
  report_fd = reports;
  std::signal(SIGPIPE, SIG_IGN);  // a first process that is gone never stops a write
  cli_report = on_progress;
  cli_quiet = false;
  int result = 1;
  if (stop_requested) {
    std::fprintf(stderr, "vrc38t: stopped before the radio was reached\n");
  } else {
    choose_port(port);
    result = write_radio(image, force, true, true);
  }
  take_model();
  if (result == 0)
    now.outcome = OUTCOME_VERIFIED;
  else if (g.link.partial_write)
    now.outcome = OUTCOME_PARTIAL;
  else if (now.phase == PHASE_VERIFYING || (now.phase == PHASE_WRITING && now.percent == 100))
    now.outcome = OUTCOME_UNVERIFIED;
  else
    now.outcome = OUTCOME_NOTHING_WRITTEN;
  send_report();
  // A line of the radio's own, never taken for its result.
  char why[256];
  if (trace_stop(why, sizeof why) != 0) std::fprintf(stderr, "--trace: %s\n", why);
  std::fflush(stderr);
  _exit(result == 0 ? 0 : 1);
}

// ---- In the first process ----

void start_radios(std::vector<Radio>& radios, const uint8_t* image, bool force) {
  std::fflush(stdout);
  std::fflush(stderr);
  for (size_t i = 0; i < radios.size(); i++) {
    Radio& r = radios[i];
    int rp[2], mp[2];
    if (pipe2(rp, O_CLOEXEC) != 0) {
      r.text = std::string("vrc38t: no pipe for the radio: ") + std::strerror(errno) + "\n";
      continue;
    }
    if (pipe2(mp, O_CLOEXEC) != 0) {
      r.text = std::string("vrc38t: no pipe for the radio: ") + std::strerror(errno) + "\n";
      close(rp[0]);
      close(rp[1]);
      continue;
    }
    r.pid = fork();
    if (r.pid == 0) {
      close(rp[0]);
      close(mp[0]);
      for (size_t j = 0; j < i; j++) {
        if (radios[j].reports >= 0) close(radios[j].reports);
        if (radios[j].messages >= 0) close(radios[j].messages);
      }
      run_radio(r.port, rp[1], mp[1], image, force);
    }
    close(rp[1]);
    close(mp[1]);
    if (r.pid < 0) {
      r.text = std::string("vrc38t: no process for the radio: ") + std::strerror(errno) + "\n";
      close(rp[0]);
      close(mp[0]);
      continue;
    }
    r.reports = rp[0];
    r.messages = mp[0];
  }
}

// What a radio reads and writes: false once both its pipes have ended.
bool take_output(Radio& r, int fd) {
  char buf[4096];
  ssize_t n = read(fd, buf, sizeof buf);
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) {
    close(fd);
    (fd == r.reports ? r.reports : r.messages) = -1;
    return false;
  }
  if (fd == r.messages) {
    r.text.append(buf, size_t(n));
    return true;
  }
  r.partial.append(buf, size_t(n));
  while (r.partial.size() >= sizeof(Report)) {
    std::memcpy(&r.last, r.partial.data(), sizeof(Report));
    r.last.model[MODEL_NAME_SIZE - 1] = 0;
    r.partial.erase(0, sizeof(Report));
  }
  return true;
}

const char* shown_phase(const Radio& r) {
  switch (r.last.outcome) {
    case OUTCOME_RUNNING: return r.pid < 0 ? "failed" : phase_names[r.last.phase < 4 ? r.last.phase : 0];
    case OUTCOME_VERIFIED: return "verified";
    default: return stop_requested ? "stopped" : "failed";
  }
}

// The live table on stderr; again: over the one drawn before.
void draw_table(const std::vector<Radio>& radios, int width, bool again) {
  std::string out;
  char line[512];
  if (again) {
    std::snprintf(line, sizeof line, "\x1b[%zuA", radios.size());
    out += line;
  } else {
    std::snprintf(line, sizeof line, "%-*s  %-7s  %-10s  %s\n", width, "port", "model", "phase", "percent");
    out += line;
  }
  for (const Radio& r : radios) {
    std::snprintf(line, sizeof line, "\r%-*s  %-7s  %-10s  %6d%%\x1b[K\n", width, r.port.c_str(),
                  r.last.model[0] ? r.last.model : "", shown_phase(r), r.last.percent);
    out += line;
  }
  (void)!write(2, out.data(), out.size());
}

// The lines a radio's process wrote, each without the program's name; own: the line was a
// message of its own (it began with the name), not a line of a list that follows one.
struct Line {
  std::string text;
  bool own;
};
std::vector<Line> lines_of(const std::string& text) {
  std::vector<Line> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string l = text.substr(at, end - at);
    bool own = l.compare(0, 8, "vrc38t: ") == 0;
    if (own) l = l.substr(8);
    if (!l.empty()) lines.push_back({l, own});
    at = end + 1;
  }
  return lines;
}

bool is_backup_line(const std::string& l) {
  return l.compare(0, 34, "the radio's contents were saved in") == 0;
}

}  // namespace

int clone_radios(const uint8_t image[IMAGE_SIZE], const std::vector<std::string>& ports, bool force,
                 bool quiet) {
  std::vector<Radio> radios(ports.size());
  int width = 4;
  for (size_t i = 0; i < ports.size(); i++) {
    radios[i].port = ports[i];
    if (int(ports[i].size()) > width) width = int(ports[i].size());
  }
  stop_requested = false;
  struct sigaction sa {
  }, old_int, old_term;
  sa.sa_handler = on_stop;
  sigaction(SIGINT, &sa, &old_int);
  sigaction(SIGTERM, &sa, &old_term);
  start_radios(radios, image, force);

  bool table = !quiet && isatty(2);
  if (table) draw_table(radios, width, false);
  uint64_t drawn = clock_us(), stopped_at = 0;
  bool stopping = false;
  for (;;) {
    std::vector<pollfd> fds;
    std::vector<Radio*> owners;
    for (Radio& r : radios)
      for (int fd : {r.reports, r.messages})
        if (fd >= 0) {
          fds.push_back({fd, POLLIN, 0});
          owners.push_back(&r);
        }
    if (fds.empty()) break;
    int n = poll(fds.data(), fds.size(), 100);
    for (size_t i = 0; n > 0 && i < fds.size(); i++)
      if (fds[i].revents) take_output(*owners[i], fds[i].fd);
    uint64_t t = clock_us();
    if (stop_requested && (!stopping || t - stopped_at >= STOP_AGAIN_US)) {
      // The radios' processes stop at their next block; Ctrl+C from the terminal reached them
      // already, a signal to this process alone did not.
      stopping = true;
      stopped_at = t;
      for (Radio& r : radios)
        if (r.pid > 0 && r.reports >= 0) kill(r.pid, SIGINT);
    }
    if (table && t - drawn >= REDRAW_US) {
      draw_table(radios, width, true);
      drawn = t;
    }
  }
  for (Radio& r : radios)
    if (r.pid > 0) {
      while (waitpid(r.pid, &r.status, 0) < 0 && errno == EINTR) {}
    }
  if (table) draw_table(radios, width, true);
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGTERM, &old_term, nullptr);

  // What each radio's process said, then a line a port with its result.
  for (Radio& r : radios) {
    std::vector<Line> lines = lines_of(r.text);
    // The reason of a failure is the last message other than the backup's name.
    std::string reason;
    size_t reason_at = lines.size();
    for (size_t i = lines.size(); i-- > 0 && r.last.outcome != OUTCOME_VERIFIED;)
      if (lines[i].own && !is_backup_line(lines[i].text)) {
        reason = lines[i].text;
        reason_at = i;
        break;
      }
    for (size_t i = 0; i < lines.size(); i++)
      if (i != reason_at) std::fprintf(stderr, "%s: %s\n", r.port.c_str(), lines[i].text.c_str());
    if (reason.empty() && r.last.outcome != OUTCOME_VERIFIED) {
      if (WIFSIGNALED(r.status))
        reason = std::string("its process ended by signal ") + std::to_string(WTERMSIG(r.status));
      else
        reason = "its process ended without a result";
    }
    r.text = reason;
  }
  std::fflush(stderr);
  int verified = 0;
  std::string partial;
  for (const Radio& r : radios) {
    std::string result = r.last.outcome == OUTCOME_VERIFIED ? "written and verified" : "failed: " + r.text;
    if (r.last.outcome == OUTCOME_VERIFIED) verified++;
    if (r.last.outcome == OUTCOME_PARTIAL) partial += (partial.empty() ? "" : ", ") + r.port;
    std::printf("%-*s  %-7s  %s\n", width, r.port.c_str(), r.last.model[0] ? r.last.model : "-",
                result.c_str());
  }
  int count = int(radios.size());
  std::printf("%d radio%s: %d written and verified, %d failed\n", count, count == 1 ? "" : "s", verified,
              count - verified);
  std::fflush(stdout);
  if (stopping) {
    if (partial.empty())
      std::fprintf(stderr, "vrc38t: stopped; no radio holds a partial write\n");
    else
      std::fprintf(stderr, "vrc38t: stopped; these hold a partial write and must be written again: %s\n",
                   partial.c_str());
  }
  return verified == count ? 0 : 1;
}
