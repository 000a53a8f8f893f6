// The serial line of the terminal backend: COM1 and COM2 mapped to devices, opened with termios.
#include "host/serial.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "host/clock.hpp"
#include "host/posix/posix.hpp"

static char ports[2][256];
static volatile sig_atomic_t line = -1;  // read by serial_release_exclusive in a signal handler
static bool modem_lines;
static char reason[320];

void map_port(int port, const char* device) {
  if (port < 0 || port > 1) return;
  std::snprintf(ports[port], sizeof ports[port], "%s", device ? device : "");
}

// As a BIOS counts ports: COM2 mapped alone still makes two, so that the program keeps it.
int mapped_ports() { return ports[1][0] ? 2 : ports[0][0] ? 1 : 0; }

const char* serial_error() { return reason; }

static int fail(const char* device, int error) {
  std::snprintf(reason, sizeof reason, "%s: %s", device, std::strerror(error));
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
  reason[0] = 0;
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
