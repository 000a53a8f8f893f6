// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard from the terminal: bytes read, decoded into keys and shift changes, queued.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "host/keyboard.hpp"
#include "host/term/tty.hpp"
#include "host/video.hpp"

// While the notice says the terminal is too small the page cannot be seen, so nothing can ask
// first: Esc, F3 and Ctrl+C end the program there, the terminal restored.
static void leave_from_notice(uint16_t key) {
  if (key != KEY_ESC && key != key_f(3) && key != key_ctrl_char('c')) return;
  tty_leave_for_good();
  exit(key == key_ctrl_char('c') ? 128 + SIGINT : 0);
}

static void queue_events(const KeyEvent* ev, int n) {
  for (int i = 0; i < n; i++) {
    if (tty.too_small && ev[i].kind == KEY_EVENT_KEY) leave_from_notice(ev[i].value);
    key_queue_put(&tty.keys, ev[i]);
  }
}

// The terminal hung up: as SIGHUP would.
static void hang_up() {
  tty_leave_for_good();
  _exit(128 + SIGHUP);
}

static void read_terminal() {
  for (;;) {
    pollfd p{TTY_IN, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return;
    if (!(p.revents & POLLIN)) {
      if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) hang_up();
      return;
    }
    uint8_t buf[512];
    ssize_t n = read(TTY_IN, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (p.revents & POLLHUP) hang_up();
      return;
    }
    KeyEvent ev[sizeof buf * KEY_EVENTS_PER_BYTE];
    queue_events(ev, key_decoder_feed(&tty.decoder, buf, int(n), ev));
    // The wait for the rest of a sequence counts from the read that began it, also when the
    // one before ended in the same read.
    if (tty.decoder.began) tty.pending_since_ms = monotonic_ms();
  }
}

void tty_read_input() {
  read_terminal();
  // Nothing more came within the wait: a lone ESC is the Esc key.
  if (key_decoder_pending(&tty.decoder) && monotonic_ms() - tty.pending_since_ms >= KEY_ESC_WAIT_MS) {
    KeyEvent ev[2];
    queue_events(ev, key_decoder_timeout(&tty.decoder, ev));
  }
}

// The Linux console tells its shift state on request (TIOCLINUX subcode 6).
static void poll_console_shift() {
  if (!tty.linux_console) return;
  char state = 6;
  if (ioctl(TTY_IN, TIOCLINUX, &state) != 0) return;
  enum { KG_SHIFT = 1, KG_CTRL = 4, KG_ALT = 8, KG_SHIFTL = 16, KG_SHIFTR = 32 };
  int bits = uint8_t(state), flags = 0;
  if (bits & KG_SHIFTL) flags |= SHIFT_LEFT;
  if (bits & KG_SHIFTR) flags |= SHIFT_RIGHT;
  if ((bits & KG_SHIFT) && !(flags & (SHIFT_LEFT | SHIFT_RIGHT))) flags |= SHIFT_LEFT;
  if (bits & KG_CTRL) flags |= SHIFT_CTRL;
  if (bits & KG_ALT) flags |= SHIFT_ALT;
  KeyEvent ev[1];
  queue_events(ev, key_decoder_console_shift(&tty.decoder, flags, ev));
}

bool tty_key_waiting() {
  tty_read_input();
  return key_queue_waiting(&tty.keys);
}

uint16_t tty_take_key() {
  tty_read_input();
  return key_queue_take(&tty.keys);
}

int tty_shift_flags() {
  poll_console_shift();
  return key_queue_shift(&tty.keys);
}

void tty_flush_keys() {
  tty_read_input();
  key_queue_flush(&tty.keys);
}

bool tty_wait_input(int ms) {
  tty_show_page();
  int64_t deadline = monotonic_ms() + (ms > 0 ? ms : 0);
  for (;;) {
    tty_read_input();
    poll_console_shift();
    if (key_queue_wait_ready(&tty.keys)) return true;
    int64_t now = monotonic_ms();
    int64_t left = deadline - now;
    if (left <= 0) return false;
    if (key_decoder_pending(&tty.decoder)) {
      int64_t esc_left = tty.pending_since_ms + KEY_ESC_WAIT_MS - now;
      if (esc_left < left) left = esc_left < 1 ? 1 : esc_left;
    }
    if (tty.linux_console && left > 20) left = 20;  // the console reports no shift change by itself
    pollfd p[2] = {{TTY_IN, POLLIN, 0}, {tty.wake[0], POLLIN, 0}};
    if (poll(p, 2, int(left)) < 0 && errno != EINTR) return false;
    if (p[1].revents & POLLIN) {
      char drain[64];
      while (read(tty.wake[0], drain, sizeof drain) > 0) {}
    }
    if (tty_resized) tty_check_size();
    if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL) && !(p[0].revents & POLLIN)) hang_up();
  }
}
