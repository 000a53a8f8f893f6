// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and closing the terminal; its modes, restored on every way out.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "host/serial.hpp"
#include "host/term/tty.hpp"

Tty tty;
const FrontendCalls term_calls = {
    tty_video_page,  tty_present,  tty_set_cursor,  tty_cursor_shape,  tty_get_cursor_shape,
    tty_key_waiting, tty_take_key, tty_shift_flags, tty_flush_keys,    tty_wait_input,
    tty_tone,        tty_speaker,  tty_equipment,   tty_console_print,
};
volatile sig_atomic_t tty_active;
volatile sig_atomic_t tty_resized;
volatile sig_atomic_t tty_continued;

// Our modes: alternate screen, no automatic wrap at the right edge, and with the kitty protocol
// its key reporting (disambiguate, event types, all keys as escapes, associated text) and the
// focus reports that tell when held modifiers can no longer be reported as released.
static const char enter_modes[] = "\x1b[?1049h\x1b[?7l\x1b[?25l";
static const char enter_kitty[] = "\x1b[>27u\x1b[?1004h";
// CAN first: a signal may have cut a sequence of a frame short.
static const char leave_kitty[] = "\x18\x1b[<u\x1b[?1004l";
static const char leave_modes[] = "\x18\x1b[0m\x1b[?25h\x1b[0 q\x1b[?7h\x1b[?1049l";

void tty_write(const char* bytes, size_t n) {
  while (n > 0) {
    ssize_t k = write(TTY_OUT, bytes, n);
    if (k < 0) {
      if (errno == EINTR) continue;
      // A terminal another program left non-blocking, with no room yet (a slow link): wait for
      // room as a blocking write would, so that no part of a frame or of the restore is lost.
      pollfd room{TTY_OUT, POLLOUT, 0};
      if (errno == EAGAIN && poll(&room, 1, 5000) != 0) continue;
      return;  // the terminal is gone; nothing to tell it any more
    }
    bytes += k;
    n -= size_t(k);
  }
}

// tty_active is 1 from the first change of the modes to the last of the restore, so that a signal
// at any point between restores the terminal.
void tty_enter() {
  tty_active = 1;
  tcsetattr(TTY_IN, TCSAFLUSH, &tty.raw);
  tty_write(enter_modes, sizeof enter_modes - 1);
  tty_write(tty.palette, tty.palette_len);
  if (tty.kitty) tty_write(enter_kitty, sizeof enter_kitty - 1);
}

// After a stop: the modes again, whatever the shell that had the terminal did to them. The
// alternate screen is left before it is entered, so that the cursor the terminal saved on the
// first entry is the one it saves again; the kitty keyboard mode is popped before it is pushed,
// so that it is on the stack once.
void tty_resume() {
  if (!tty_active) return;
  static const char leave_screen[] = "\x1b[?1049l", pop[] = "\x1b[<u";
  tcsetattr(TTY_IN, TCSAFLUSH, &tty.raw);
  tty_write(leave_screen, sizeof leave_screen - 1);
  tty_write(enter_modes, sizeof enter_modes - 1);
  tty_write(tty.palette, tty.palette_len);
  if (tty.kitty) {
    tty_write(pop, sizeof pop - 1);
    tty_write(enter_kitty, sizeof enter_kitty - 1);
  }
}

// Only async-signal-safe calls: the handlers below use it.
void tty_leave() {
  if (!tty_active) return;
  if (tty.kitty) tty_write(leave_kitty, sizeof leave_kitty - 1);
  tty_write(leave_modes, sizeof leave_modes - 1);
  if (tty.palette_len) tty_write(PALETTE_RESET, sizeof PALETTE_RESET - 1);
  tcsetattr(TTY_IN, TCSADRAIN, &tty.saved);
  tty_active = 0;
}

// Every way out that never returns to the program's own close leaves the terminal and the serial
// line as the next program needs them.
void tty_leave_for_good() {
  serial_release_exclusive();
  tty_leave();
}

static void on_quit_signal(int sig) {
  tty_leave_for_good();
  _exit(128 + sig);
}

// The handlers the crash signals had before (the default action, or a sanitizer's report).
static struct sigaction crash_before[NSIG];

static void on_crash_signal(int sig, siginfo_t* info, void*) {
  tty_leave_for_good();
  sigaction(sig, &crash_before[sig], nullptr);
  // A fault of an instruction happens again when the handler returns, now for the handler that
  // was there before; a signal sent by someone is sent again.
  if (info->si_code <= 0) raise(sig);
}

// Wakes wait_input to draw everything, after the modes are set again if continued says so.
static void ask_redraw(int continued) {
  if (continued) tty_continued = continued;
  tty_resized = 1;
  char b = 0;
  if (write(tty.wake[1], &b, 1) < 0) {
    // The pipe is full: a wake is waiting already.
  }
}

// A stop asked for (SIGTSTP): the terminal as it was while the process is stopped, so that the
// shell that takes it meanwhile is not left with our modes. The kernel drops the stop in a process
// group no shell controls (an orphaned one); either way the modes are set again afterwards.
static struct sigaction stop_action;

static void on_stop_signal(int) {
  int saved_errno = errno;
  bool active = tty_active;
  tty_leave();
  signal(SIGTSTP, SIG_DFL);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);  // stopped here until SIGCONT
  sigaction(SIGTSTP, &stop_action, nullptr);
  if (active) ask_redraw(TTY_LEFT_FOR_STOP);
  errno = saved_errno;
}

// A resize, or a return after the process was stopped (the shell that took the terminal meanwhile
// may have changed its modes): wait_input sets the modes again if need be and draws everything.
static void on_resize(int sig) {
  int saved_errno = errno;
  ask_redraw(sig == SIGCONT ? TTY_STOPPED : 0);
  errno = saved_errno;
}

static void install_handlers() {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = on_quit_signal;
  // Every signal whose default action ends the process ends it here with the terminal restored
  // (the faults below go on to the handler they had before); SIGTRAP stays a debugger's.
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPWR,
                  SIGXCPU, SIGXFSZ, SIGSYS})
    sigaction(sig, &sa, nullptr);
  stop_action = sa;
  stop_action.sa_handler = on_stop_signal;
  sigaction(SIGTSTP, &stop_action, nullptr);
  sa.sa_sigaction = on_crash_signal;
  sa.sa_flags = SA_SIGINFO | SA_NODEFER;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &sa, &crash_before[sig]);
  sa.sa_handler = on_resize;
  sa.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &sa, nullptr);
  sigaction(SIGCONT, &sa, nullptr);
}

// Asks whether the terminal speaks the kitty keyboard protocol: CSI ? u, then CSI c. A terminal
// that knows the protocol answers the first before the second; every terminal answers CSI c.
// Keys typed meanwhile are kept.
static bool detect_kitty() {
  static const char query[] = "\x1b[?u\x1b[c";
  tty_write(query, sizeof query - 1);
  bool kitty = false;
  int64_t deadline = monotonic_ms() + 2000;  // a slow link; a terminal that never answers
  for (;;) {
    int64_t left = deadline - monotonic_ms();
    if (left <= 0) return false;
    pollfd p{TTY_IN, POLLIN, 0};
    if (poll(&p, 1, int(left)) <= 0) continue;
    uint8_t buf[256];
    ssize_t n = read(TTY_IN, buf, sizeof buf);
    if (n <= 0) {
      if (p.revents & (POLLHUP | POLLERR)) return false;
      continue;
    }
    KeyEvent ev[sizeof buf * KEY_EVENTS_PER_BYTE];
    int k = key_decoder_feed(&tty.decoder, buf, int(n), ev);
    if (tty.decoder.began) tty.pending_since_ms = monotonic_ms();
    bool answered = false;
    for (int i = 0; i < k; i++) {
      if (ev[i].kind == KEY_EVENT_KITTY_REPLY && !answered)
        kitty = true;
      else if (ev[i].kind == KEY_EVENT_DA1_REPLY)
        answered = true;
      else
        key_queue_put(&tty.keys, ev[i]);
    }
    if (answered) return kitty;
  }
}

static bool env_is(const char* name, const char* value) {
  const char* v = getenv(name);
  return v && strcmp(v, value) == 0;
}

void term_describe(const TermOptions& options) { tty.options = options; }

int term_open(const TermOptions& options) {
  if (tty.opened) return 0;
  if (!isatty(TTY_IN) || !isatty(TTY_OUT)) {
    fprintf(stderr, "vrc38t: standard input and output must be a terminal\n");
    return -1;
  }
  if (tcgetattr(TTY_IN, &tty.saved) != 0) {
    fprintf(stderr, "vrc38t: cannot read the terminal's modes: %s\n", strerror(errno));
    return -1;
  }
  if (pipe2(tty.wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    fprintf(stderr, "vrc38t: %s\n", strerror(errno));
    return -1;
  }
  tty.options = options;
  const char* no_color = getenv("NO_COLOR");
  tty.mono = options.mono || (no_color && *no_color) || env_is("TERM", "dumb");
  RenderMode mode = tty.mono                                                           ? RENDER_MONO
                    : env_is("COLORTERM", "truecolor") || env_is("COLORTERM", "24bit") ? RENDER_TRUECOLOR
                                                                                       : RENDER_16;
  renderer_reset(&tty.renderer, mode);
  tty.palette_len = env_is("TERM", "linux") ? 0 : renderer_palette(&tty.renderer, tty.palette);
  key_decoder_reset(&tty.decoder, false);
  key_queue_reset(&tty.keys);
  std::memset(tty.page, 0, sizeof tty.page);
  for (int i = 0; i < SCREEN_COLS * SCREEN_ROWS; i++) tty.page[i * 2 + 1] = 0x07;
  tty.cursor_col = tty.cursor_row = 0;
  tty.cursor_start = 6;
  tty.cursor_end = 7;

  tty.raw = tty.saved;
  cfmakeraw(&tty.raw);
  tty.raw.c_cc[VMIN] = 0;  // reads take what is there; poll() does the waiting
  tty.raw.c_cc[VTIME] = 0;

  install_handlers();
  atexit(term_close);
  frontend = FrontendHooks{tty_show_page, tty_before_shell, tty_after_shell};
  tty.opened = true;
  tty_enter();

  tty.kitty = detect_kitty();
  tty.decoder.kitty = tty.kitty;
  if (tty.kitty) tty_write(enter_kitty, sizeof enter_kitty - 1);
  if (env_is("TERM", "linux")) {
    char arg = 6;
    tty.linux_console = ioctl(TTY_IN, TIOCLINUX, &arg) == 0;
  }
  tty_resized = 1;  // the first wait reads the size and draws everything
  return 0;
}

void term_close() {
  if (!tty.opened) return;
  tty_leave();
  tty.opened = false;
}
