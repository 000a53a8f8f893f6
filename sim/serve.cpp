// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated radio on a real line: bytes in with their arrival times, answers out at theirs.
#include "serve.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

static uint64_t now_us() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000000 + uint64_t(ts.tv_nsec) / 1000;
}

static void make_raw(termios& t) {
  cfmakeraw(&t);
  t.c_cflag &= ~(CSIZE | PARENB | CRTSCTS | HUPCL);
  t.c_cflag |= CS8 | CSTOPB | CLOCAL | CREAD;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, B9600);
  cfsetospeed(&t, B9600);
}

static int fail_keeping_errno(SimLine& line) {
  int saved = errno;
  close_line(line);
  errno = saved;
  return -1;
}

int open_pty_line(SimLine& line, char* slave_path, int size) {
  line = SimLine{};
  line.fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (line.fd < 0) return -1;
  termios t;
  if (grantpt(line.fd) != 0 || unlockpt(line.fd) != 0 || ptsname_r(line.fd, slave_path, size_t(size)) != 0 ||
      tcgetattr(line.fd, &t) != 0)
    return fail_keeping_errno(line);
  make_raw(t);  // no echo and no line discipline on the slave, before anyone opens it
  tcsetattr(line.fd, TCSANOW, &t);
  // The hold is opened before the watch starts, so the watch counts only the programs.
  line.slave = open(slave_path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (line.slave < 0) return fail_keeping_errno(line);
  line.watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (line.watch < 0 || inotify_add_watch(line.watch, slave_path, IN_OPEN | IN_CLOSE) < 0)
    return fail_keeping_errno(line);
  return 0;
}

int open_device_line(SimLine& line, const char* path) {
  line = SimLine{};
  line.fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (line.fd < 0) return -1;
  termios t;
  if (tcgetattr(line.fd, &t) != 0) return fail_keeping_errno(line);
  make_raw(t);
  if (tcsetattr(line.fd, TCSANOW, &t) != 0) return fail_keeping_errno(line);
  return 0;
}

void close_line(SimLine& line) {
  for (int fd : {line.watch, line.slave, line.fd})
    if (fd >= 0) close(fd);
  line = SimLine{};
}

// Whether a program holds its lock on the line (the programmer locks the line while it has it).
static bool line_locked(int slave) {
  if (flock(slave, LOCK_EX | LOCK_NB) == 0) {
    flock(slave, LOCK_UN);
    return false;
  }
  return errno == EWOULDBLOCK;
}

// How many descriptors of any process have the pseudo-terminal's slave open, besides the
// simulator's own hold: the watch's events tell that something opened or closed it, but opens
// that come close together reach the watch as one event, so the count is taken afresh.
static int slave_holders(int slave) {
  struct stat own;
  if (fstat(slave, &own) != 0) return 0;
  int count = 0;
  DIR* procs = opendir("/proc");
  if (!procs) return 0;
  while (const dirent* p = readdir(procs)) {
    if (p->d_name[0] < '0' || p->d_name[0] > '9') continue;
    char dir[300];
    std::snprintf(dir, sizeof dir, "/proc/%s/fd", p->d_name);
    DIR* fds = opendir(dir);
    if (!fds) continue;
    while (const dirent* f = readdir(fds)) {
      if (f->d_name[0] == '.') continue;
      char path[600];
      std::snprintf(path, sizeof path, "%s/%s", dir, f->d_name);
      struct stat st;  // stat follows the link without opening the device
      if (stat(path, &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == own.st_rdev) count++;
    }
    closedir(fds);
  }
  closedir(procs);
  return std::max(count - 1, 0);
}

// Takes the watch's events: how many times programs opened and closed the slave since last time.
static void take_watch_events(int watch, int* opened, int* closed) {
  alignas(inotify_event) char buf[4096];
  for (;;) {
    ssize_t n = read(watch, buf, sizeof buf);
    if (n <= 0) return;
    for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
      const inotify_event* e = reinterpret_cast<const inotify_event*>(buf + at);
      if (e->mask & IN_OPEN) ++*opened;
      if (e->mask & IN_CLOSE) ++*closed;
      at += ssize_t(sizeof(inotify_event) + e->len);
    }
  }
}

// What one program did between opening and closing the line.
struct Session {
  uint64_t in, out, first_in, last_in, last_out;
};

// From the start of the first byte in to the end of the last answer; a session that closed
// before any answer went out lasted until its last byte in.
static double session_seconds(const Session& session) {
  uint64_t end = std::max(session.last_out, session.last_in);
  return end > session.first_in ? double(end - session.first_in) / 1e6 : 0.0;
}

static void report_session(std::FILE* report, Session& session) {
  if (report && session.in) {
    std::fprintf(report, "session: %llu bytes in, %llu bytes out, %.6f s\n", (unsigned long long)session.in,
                 (unsigned long long)session.out, session_seconds(session));
    std::fflush(report);
  }
  session = {};
}

// What the radio does in its test state, a line each, as it happens.
static void note_line(void* report, const char* line) {
  std::fprintf(static_cast<std::FILE*>(report), "radio: %s\n", line);
  std::fflush(static_cast<std::FILE*>(report));
}

// How long the bytes a program wrote just before it closed the line may take to arrive.
constexpr int CLOSING_BYTES_MS = 20;

int serve_line(Sim& s, const SimLine& line, const char* eeprom_path, std::FILE* report,
               const std::atomic<bool>* stop) {
  const uint64_t start = now_us();
  const int fd = line.fd;
  const bool pty = line.watch >= 0;
  if (report) {
    s.note = note_line;
    s.note_context = report;
  }
  uint64_t line_free = 0;  // the program's side of a line without a wire
  int programs = 0;        // opens of the slave by programs that are not closed yet
  bool open = !pty;
  Session session = {};
  // Takes what the program sent; with wait_ms, what comes within that time of the last byte, until
  // the watch has news. -1 on a failure.
  auto take_bytes = [&](int wait_ms) -> int {
    for (;;) {
      pollfd in[2] = {{fd, POLLIN, 0}, {line.watch, POLLIN, 0}};
      if (wait_ms > 0 && (poll(in, 2, wait_ms) <= 0 || !(in[0].revents & POLLIN))) return 0;
      uint8_t bytes[256];
      ssize_t n = read(fd, bytes, sizeof bytes);
      if (n < 0 && errno != EAGAIN && errno != EINTR && !(errno == EIO && pty)) {
        std::perror("ht880-sim: read");
        return -1;
      }
      if (n <= 0) return 0;
      uint64_t now = now_us() - start;
      for (ssize_t i = 0; i < n; i++) {
        uint64_t arrived = pty ? sim_wire_arrival(&line_free, now) : now;
        if (session.in++ == 0) session.first_in = arrived - SIM_BYTE_US;
        session.last_in = arrived;
        sim_receive(s, bytes[i], arrived);
      }
      if (wait_ms == 0) return 0;
    }
  };
  while (!*stop) {
    uint64_t now = now_us() - start;
    int b;
    uint64_t due;
    while (sim_pending(s, &due) && (b = sim_take(s, now)) >= 0) {
      if (!open) continue;  // nobody listens: the answer is lost, as on a real line
      session.out++;
      session.last_out = due;
      uint8_t byte = uint8_t(b);
      if (write(fd, &byte, 1) < 0 && errno != EAGAIN && errno != EIO) {
        std::perror("ht880-sim: write");
        return -1;
      }
    }
    if (s.dirty && eeprom_path) {
      if (sim_save(s, eeprom_path) != 0) {
        std::fprintf(stderr, "ht880-sim: %s: %s\n", eeprom_path, std::strerror(errno));
        return -1;
      }
      s.dirty = false;
    }
    if (sim_cable_pulled(s)) return 0;  // the owner closes the line: the program finds it hung up
    timespec wait = {1, 0};
    now = now_us() - start;
    if (sim_pending(s, &due)) {
      uint64_t left = due > now ? due - now : 0;
      wait = {time_t(left / 1000000), long(left % 1000000) * 1000};
    }
    pollfd p[2] = {{fd, POLLIN, 0}, {line.watch, POLLIN, 0}};
    int r = ppoll(p, pty ? 2 : 1, &wait, nullptr);
    if (r < 0) {
      if (errno == EINTR) continue;
      std::perror("ht880-sim: poll");
      return -1;
    }
    if (r == 0) continue;
    if ((p[0].revents & POLLIN) && take_bytes(0) < 0) return -1;
    if (pty && (p[1].revents & POLLIN)) {
      int opened = 0, closed = 0;
      take_watch_events(line.watch, &opened, &closed);
      programs = slave_holders(line.slave);
      // A program that holds its lock on the line is there, also where /proc does not show it
      // (another user's process).
      if (programs == 0 && line_locked(line.slave)) programs = 1;
      bool was_open = open;
      open = programs > 0;
      if ((was_open || opened > 0) && !open) {
        // Bytes a program wrote just before it closed the line still reach the radio: the
        // pseudo-terminal may hand them over a moment after the close is seen (until another
        // program opens the line).
        if (take_bytes(CLOSING_BYTES_MS) < 0) return -1;
        // The last program closed the line. Its exclusive mode would outlive it on a
        // pseudo-terminal (a real line forgets it at the last close), and what the radio sent
        // that nobody read is gone, as on a real line.
        ioctl(line.slave, TIOCNXCL);
        tcflush(line.slave, TCIFLUSH);
        report_session(report, session);
        sim_end_session(s);
      }
    }
  }
  if (open) {  // stopped while a program still has the line
    report_session(report, session);
    sim_end_session(s);
  }
  return 0;
}
