// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/clone.hpp"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/radio_ops.hpp"
#include "core/state.hpp"
#include "host/clock.hpp"
#include "host/process.hpp"
#include "link/protocol.hpp"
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

// What a radio's process is given.
struct Job {
  std::string port;
  const uint8_t* image;
  bool force;
};

struct Radio {
  Job job;
  Worker worker;  // its process; its stderr, and a message of its own when it did not start
  Report last{};
  std::string text;  // the reason of a failure
  int ended = 0;     // how its process ended (worker_wait)
};

constexpr uint64_t REDRAW_US = 100000;      // the table at most ten times a second
constexpr uint64_t STOP_AGAIN_US = 500000;  // Ctrl+C is passed on again until every radio ends

std::atomic<bool> stop_requested;  // lock-free, so the signal handler may set it
void on_stop() { stop_requested = true; }

// ---- In a radio's own process ----

Report now{};

void send_report() { worker_report(&now, sizeof now); }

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

int run_radio(void* ctx) {
  const Job& job = *static_cast<const Job*>(ctx);
  cli_report = on_progress;
  cli_quiet = false;
  int result = 1;
  if (stop_requested) {
    std::fprintf(stderr, "vrc38t: stopped before the radio was reached\n");
  } else {
    choose_port(job.port);
    result = write_radio(job.image, job.force, true, true);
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
  return result == 0 ? 0 : 1;
}

// ---- In the first process ----

void start_radios(std::vector<Radio>& radios) {
  for (Radio& r : radios) {
    int started = worker_start(&r.worker, run_radio, &r.job);
    if (started != 0)
      r.worker.message_text = std::string(started == WORKER_NO_PIPE ? "vrc38t: no pipe for the radio: "
                                                                    : "vrc38t: no process for the radio: ") +
                              std::strerror(errno) + "\n";
  }
}

// The radio's latest report, once one has come whole.
void take_reports(Radio& r) {
  std::string& bytes = r.worker.report_bytes;
  while (bytes.size() >= sizeof(Report)) {
    std::memcpy(&r.last, bytes.data(), sizeof(Report));
    r.last.model[MODEL_NAME_SIZE - 1] = 0;
    bytes.erase(0, sizeof(Report));
  }
}

const char* shown_phase(const Radio& r) {
  switch (r.last.outcome) {
    case OUTCOME_RUNNING:
      return r.worker.process < 0 ? "failed" : phase_names[r.last.phase < 4 ? r.last.phase : 0];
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
    std::snprintf(line, sizeof line, "\r%-*s  %-7s  %-10s  %6d%%\x1b[K\n", width, r.job.port.c_str(),
                  r.last.model[0] ? r.last.model : "", shown_phase(r), r.last.percent);
    out += line;
  }
  std::fwrite(out.data(), 1, out.size(), stderr);  // unbuffered: one write a frame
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
  std::vector<Worker*> workers;
  int width = 4;
  for (size_t i = 0; i < ports.size(); i++) {
    radios[i].job = {ports[i], image, force};
    workers.push_back(&radios[i].worker);
    if (int(ports[i].size()) > width) width = int(ports[i].size());
  }
  stop_requested = false;
  catch_interrupt(on_stop);
  start_radios(radios);

  bool table = !quiet && is_terminal(2);
  if (table) draw_table(radios, width, false);
  uint64_t drawn = clock_us(), stopped_at = 0;
  bool stopping = false;
  while (workers_take_output(workers.data(), int(workers.size()), 100)) {
    for (Radio& r : radios) take_reports(r);
    uint64_t t = clock_us();
    if (stop_requested && (!stopping || t - stopped_at >= STOP_AGAIN_US)) {
      // The radios' processes stop at their next block; Ctrl+C from the terminal reached them
      // already, a signal to this process alone did not.
      stopping = true;
      stopped_at = t;
      for (Radio& r : radios)
        if (r.worker.process > 0 && r.worker.reports >= 0) worker_interrupt(&r.worker);
    }
    if (table && t - drawn >= REDRAW_US) {
      draw_table(radios, width, true);
      drawn = t;
    }
  }
  for (Radio& r : radios)
    if (r.worker.process > 0) r.ended = worker_wait(&r.worker);
  if (table) draw_table(radios, width, true);
  release_interrupt();

  // What each radio's process said, then a line a port with its result.
  for (Radio& r : radios) {
    std::vector<Line> lines = lines_of(r.worker.message_text);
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
      if (i != reason_at) std::fprintf(stderr, "%s: %s\n", r.job.port.c_str(), lines[i].text.c_str());
    if (reason.empty() && r.last.outcome != OUTCOME_VERIFIED) {
      if (r.ended < 0)
        reason = std::string("its process ended by signal ") + std::to_string(-r.ended);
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
    if (r.last.outcome == OUTCOME_PARTIAL) partial += (partial.empty() ? "" : ", ") + r.job.port;
    std::printf("%-*s  %-7s  %s\n", width, r.job.port.c_str(), r.last.model[0] ? r.last.model : "-",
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
