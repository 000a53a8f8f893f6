// SPDX-License-Identifier: GPL-3.0-or-later
// The serial line of the terminal backend: COM1 and COM2 mapped to devices, opened with termios.
#include "host/serial.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "host/clock.hpp"
#include "host/frontend.hpp"

static char ports[2][256];
static volatile sig_atomic_t line = -1;  // read by serial_release_exclusive in a signal handler
static bool modem_lines;
static char reason[320];
static char fix[200];

void map_port(int port, const char* device) {
  if (port < 0 || port > 1) return;
  std::snprintf(ports[port], sizeof ports[port], "%s", device ? device : "");
}

const char* port_device(int port) { return port >= 0 && port <= 1 ? ports[port] : ""; }

// As a BIOS counts ports: COM2 mapped alone still makes two, so that the program keeps it.
int mapped_ports() { return ports[1][0] ? 2 : ports[0][0] ? 1 : 0; }

const char* serial_error() { return reason; }

const char* serial_error_fix() { return fix; }

// Why the user may not open a device: a group that may (and the user is not in it, or only since
// this login began), or only its owner may.
enum AccessProblem { ACCESS_UNKNOWN, ACCESS_JOIN_GROUP, ACCESS_LOG_IN_AGAIN, ACCESS_OWNER_ONLY };

static AccessProblem access_problem(const char* device, char* name, int size) {
  struct stat st;
  if (stat(device, &st) != 0 || st.st_uid == getuid()) return ACCESS_UNKNOWN;
  if ((st.st_mode & (S_IROTH | S_IWOTH)) == (S_IROTH | S_IWOTH)) return ACCESS_UNKNOWN;
  if ((st.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP) || st.st_gid == 0) {
    const passwd* owner = getpwuid(st.st_uid);
    if (owner)
      std::snprintf(name, size_t(size), "%s", owner->pw_name);
    else
      std::snprintf(name, size_t(size), "%u", unsigned(st.st_uid));
    return ACCESS_OWNER_ONLY;
  }
  const group* gr = getgrgid(st.st_gid);
  if (gr)
    std::snprintf(name, size_t(size), "%s", gr->gr_name);
  else
    std::snprintf(name, size_t(size), "%u", unsigned(st.st_gid));
  gid_t now[256];
  int n = getgroups(256, now);
  for (int i = 0; i < n; i++) {
    if (now[i] == st.st_gid) return ACCESS_UNKNOWN;  // in the group, and still kept out
  }
  if (getegid() == st.st_gid) return ACCESS_UNKNOWN;
  // The group database may have the user in it already: then only this login lacks it.
  const passwd* me = getpwuid(getuid());
  if (me) {
    gid_t listed[256];
    int count = 256;
    if (getgrouplist(me->pw_name, me->pw_gid, listed, &count) >= 0) {
      for (int i = 0; i < count; i++) {
        if (listed[i] == st.st_gid) return ACCESS_LOG_IN_AGAIN;
      }
    }
  }
  return ACCESS_JOIN_GROUP;
}

void serial_open_reason(const char* device, int error, char* text, int size) {
  char name[64];
  const char* words = std::strerror(error);
  if (error == EACCES || error == EPERM) {
    switch (access_problem(device, name, sizeof name)) {
      case ACCESS_JOIN_GROUP: std::snprintf(text, size_t(size), "%s (join group %s)", words, name); return;
      case ACCESS_LOG_IN_AGAIN:
        std::snprintf(text, size_t(size), "%s (group %s counts from your next login)", words, name);
        return;
      case ACCESS_OWNER_ONLY:
        std::snprintf(text, size_t(size), "%s (only %s may open it)", words, name);
        return;
      case ACCESS_UNKNOWN: break;
    }
  } else if (error == EBUSY) {
    std::snprintf(text, size_t(size), "%s (another program has it)", words);
    return;
  }
  std::snprintf(text, size_t(size), "%s", words);
}

void serial_open_fix(const char* device, int error, char* text, int size) {
  char name[64];
  text[0] = 0;
  if (error != EACCES && error != EPERM) return;
  switch (access_problem(device, name, sizeof name)) {
    case ACCESS_JOIN_GROUP:
      std::snprintf(text, size_t(size), "sudo usermod -aG %s $USER, then log in again", name);
      return;
    case ACCESS_LOG_IN_AGAIN:
      std::snprintf(text, size_t(size), "log in again, or run: newgrp %s", name);
      return;
    case ACCESS_OWNER_ONLY:
      std::snprintf(text, size_t(size),
                    "a udev rule can give it to a group: GROUP=\"dialout\", MODE=\"0660\"");
      return;
    case ACCESS_UNKNOWN: return;
  }
}

static int fail(const char* device, int error) {
  char why[200];
  serial_open_reason(device, error, why, sizeof why);
  std::snprintf(reason, sizeof reason, "%s: %s", device, why);
  serial_open_fix(device, error, fix, sizeof fix);
  return -1;
}

static speed_t speed_code(uint32_t bps) {
  switch (bps) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B9600;
  }
}

// Raw 8N2 without flow control; HUPCL off, so closing leaves DTR as the radio expects it.
static int set_line(int fd, uint32_t bps) {
  termios t;
  if (tcgetattr(fd, &t) != 0) return -1;
  cfmakeraw(&t);
  t.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
  t.c_cflag &= ~tcflag_t(CSIZE | PARENB | CRTSCTS | HUPCL);
  t.c_cflag |= CS8 | CSTOPB | CLOCAL | CREAD;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, speed_code(bps));
  cfsetospeed(&t, speed_code(bps));
  return tcsetattr(fd, TCSANOW, &t);
}

int serial_open(int port) {
  serial_close();
  reason[0] = fix[0] = 0;
  if (port < 0 || port > 1 || !ports[port][0]) {
    int n = port + 1;
    std::snprintf(reason, sizeof reason, "COM%d: no serial device is set (--com%d DEV, or com%d in [ports])",
                  n, n, n);
    return -1;
  }
  const char* device = ports[port];
  int fd = open(device, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(device, errno);
  // TIOCEXCL keeps out other users. Root gets past it, so a port already exclusive is busy;
  // the lock also keeps out programs run by root. Only exclusive mode set here is released.
  int error = 0, held = 0;
  if (!isatty(fd))
    error = ENOTTY;
  else if (ioctl(fd, TIOCGEXCL, &held) == 0 && held)
    error = EBUSY;
  else if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    error = errno == EWOULDBLOCK ? EBUSY : errno;
  else if (ioctl(fd, TIOCEXCL) != 0)
    error = errno;
  else if (set_line(fd, 9600) != 0) {
    error = errno;
    ioctl(fd, TIOCNXCL);
  }
  if (error) {
    close(fd);
    return fail(device, error);
  }
  tcflush(fd, TCIOFLUSH);
  int bits;
  modem_lines = ioctl(fd, TIOCMGET, &bits) == 0;  // a pseudo-terminal answers ENOTTY
  line = fd;
  return 0;
}

void serial_close() {
  if (line < 0) return;
  // Exclusive mode outlives the close on a pseudo-terminal: the next open would fail with EBUSY.
  serial_release_exclusive();
  int fd = line;
  line = -1;
  close(fd);
}

void serial_release_exclusive() {
  int fd = line;
  if (fd >= 0) ioctl(fd, TIOCNXCL);
}

void serial_set_speed(uint32_t bits_per_second) {
  if (line >= 0) set_line(line, bits_per_second);
}

void serial_modem_lines(bool dtr, bool rts) {
  if (line < 0 || !modem_lines) return;
  int on = (dtr ? TIOCM_DTR : 0) | (rts ? TIOCM_RTS : 0);
  int off = (dtr ? 0 : TIOCM_DTR) | (rts ? 0 : TIOCM_RTS);
  if (on && ioctl(line, TIOCMBIS, &on) != 0 && errno == ENOTTY) modem_lines = false;
  if (off && modem_lines) ioctl(line, TIOCMBIC, &off);
}

int serial_write(const uint8_t* bytes, int count) {
  if (line < 0) return -1;
  ssize_t n = write(line, bytes, size_t(count));
  if (n >= 0) return int(n);
  return errno == EAGAIN || errno == EINTR ? 0 : -1;
}

int serial_read(uint8_t* bytes, int max) {
  if (line < 0 || max <= 0) return 0;
  ssize_t n = read(line, bytes, size_t(max));
  return n > 0 ? int(n) : 0;
}

void serial_discard_input() {
  if (line >= 0) tcflush(line, TCIFLUSH);
}

void serial_wait(uint32_t tick, bool for_write) {
  for (;;) {
    uint32_t now = ticks();
    if (int32_t(tick - now) <= 0) return;
    if (line < 0) {
      wait_until_tick(tick);
      return;
    }
    // Whole ticks to go, and the last one in steps of 5 ms: a deadline is met within 5 ms.
    int ms = int(tick - now - 1) * 54 + 5;
    frontend_show_page();
    pollfd p = {line, short(for_write ? POLLOUT : POLLIN), 0};
    int r = poll(&p, 1, ms);
    if (r < 0 && errno != EINTR) return;
    if (r > 0) {
      if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) wait_until_tick(tick);  // the device is gone
      return;
    }
  }
}
