// The simulated radio on a real line: bytes in with their arrival times, answers out at theirs.
#include "serve.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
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

int open_pty_line(char* slave_path, int size) {
  int fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  termios t;
  if (grantpt(fd) != 0 || unlockpt(fd) != 0 || ptsname_r(fd, slave_path, size_t(size)) != 0 ||
      tcgetattr(fd, &t) != 0) {
    int saved = errno;
    close(fd);
    errno = saved;
    return -1;
  }
  make_raw(t);  // no echo and no line discipline on the slave, before anyone opens it
  tcsetattr(fd, TCSANOW, &t);
  return fd;
}

int open_device_line(const char* path) {
  int fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  termios t;
  if (tcgetattr(fd, &t) != 0) {
    int saved = errno;
    close(fd);
    errno = saved;
    return -1;
  }
  make_raw(t);
  if (tcsetattr(fd, TCSANOW, &t) != 0) {
    int saved = errno;
    close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

// What one program did between opening and closing the line.
struct Session {
  uint64_t in, out, first_in, last_out;
};

static void report_session(std::FILE* report, Session& session) {
  if (report && session.in) {
    std::fprintf(report, "session: %llu bytes in, %llu bytes out, %.6f s\n", (unsigned long long)session.in,
                 (unsigned long long)session.out, double(session.last_out - session.first_in) / 1e6);
    std::fflush(report);
  }
  session = {};
}

// What the radio does in its test state, a line each, as it happens.
static void note_line(void* report, const char* line) {
  std::fprintf(static_cast<std::FILE*>(report), "radio: %s\n", line);
  std::fflush(static_cast<std::FILE*>(report));
}

int serve_line(Sim& s, int fd, bool pty, const char* eeprom_path, std::FILE* report,
               const std::atomic<bool>* stop) {
  const uint64_t start = now_us();
  if (report) {
    s.note = note_line;
    s.note_context = report;
  }
  uint64_t line_free = 0;  // the program's side of a line without a wire
  bool open = !pty;
  Session session = {};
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
    timespec wait = {1, 0};
    now = now_us() - start;
    if (sim_pending(s, &due)) {
      uint64_t left = due > now ? due - now : 0;
      wait = {time_t(left / 1000000), long(left % 1000000) * 1000};
    }
    if (!open && wait.tv_sec > 0) wait = {0, 5000000};  // look for a program every 5 ms
    pollfd p = {fd, POLLIN, 0};
    int r = ppoll(&p, 1, &wait, nullptr);
    if (r < 0) {
      if (errno == EINTR) continue;
      std::perror("ht880-sim: poll");
      return -1;
    }
    if (r == 0) continue;
    bool was_open = open;
    open = !(p.revents & POLLHUP);
    // Bytes a program wrote just before it closed the line still reach the radio.
    ssize_t n = 0;
    uint8_t bytes[256];
    if (p.revents & POLLIN) {
      n = read(fd, bytes, sizeof bytes);
      if (n < 0 && errno != EAGAIN && errno != EINTR && !(errno == EIO && pty)) {
        std::perror("ht880-sim: read");
        return -1;
      }
    }
    now = now_us() - start;
    for (ssize_t i = 0; i < n; i++) {
      uint64_t arrived = pty ? sim_wire_arrival(&line_free, now) : now;
      if (session.in++ == 0) session.first_in = arrived - SIM_BYTE_US;
      sim_receive(s, bytes[i], arrived);
    }
    if (was_open && !open) {
      report_session(report, session);
      sim_end_session(s);
    }
    if (n <= 0 && !open) {
      // No program has the slave open: wait for one without spinning.
      timespec pause = {0, 5000000};
      if (wait.tv_sec == 0 && wait.tv_nsec < pause.tv_nsec) pause = wait;
      nanosleep(&pause, nullptr);
    }
  }
  if (open) {  // stopped while a program still has the line
    report_session(report, session);
    sim_end_session(s);
  }
  return 0;
}
