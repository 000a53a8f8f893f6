// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the files of the terminal backend share: the terminal, its modes, and the pieces that
// draw the page and read the keys.
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <termios.h>

#include "host/term/key_decoder.hpp"
#include "host/key_queue.hpp"
#include "host/term/renderer.hpp"
#include "host/frontend.hpp"
#include "host/term/term.hpp"
#include "host/video.hpp"

struct Tty {
  bool opened;
  TermOptions options;
  termios saved;  // the terminal's modes before term_open
  termios raw;
  bool mono;                 // no colours: the equipment word says monochrome
  bool kitty;                // the kitty keyboard protocol is pushed
  bool linux_console;        // the shift state comes from TIOCLINUX
  int wake[2];               // self-pipe: a signal handler wakes wait_input
  int cols, rows;            // the terminal's size
  bool too_small;            // the notice is shown instead of the page
  int64_t pending_since_ms;  // when the unfinished key sequence began

  uint8_t page[PAGE_BYTES];
  bool page_changed;  // present() was called since the page was last drawn
  int cursor_col, cursor_row;
  int cursor_start, cursor_end;
  bool speaker_on;

  // The VGA palette for the 16 colours, sent with our modes and taken back with them; empty when
  // the terminal needs none (true colour, no colours, the Linux console whose palette is VGA's).
  char palette[PALETTE_MAX_BYTES];
  size_t palette_len;

  KeyDecoder decoder;
  KeyQueue keys;
  Renderer renderer;
};
extern Tty tty;

// Written from signal handlers: the terminal is in our modes, it was resized, the process was
// continued after a stop (TTY_STOPPED: with our modes, which the shell that had the terminal
// meanwhile may have changed; TTY_LEFT_FOR_STOP: after they were left for a stop asked for).
extern volatile sig_atomic_t tty_active;
extern volatile sig_atomic_t tty_resized;
extern volatile sig_atomic_t tty_continued;
constexpr int TTY_STOPPED = 1, TTY_LEFT_FOR_STOP = 2;

constexpr int TTY_IN = 0, TTY_OUT = 1;

// Writes all of the bytes (one write() unless the terminal takes them in parts).
void tty_write(const char* bytes, size_t n);
// Our modes on: raw mode, alternate screen, keyboard protocol; and off again (signal-safe).
void tty_enter();
void tty_leave();
// The same on a way out that ends the process without the program's own close (a signal, a
// crash, a hang-up): the serial line leaves exclusive mode too. Signal-safe.
void tty_leave_for_good();
void tty_resume();  // the modes set again after the process was stopped with them (SIGSTOP)
// Reads the terminal's size; after a change the page is drawn again or the notice shown.
void tty_check_size();
// Draws what changed on the page since it was last drawn; every wait calls it first.
void tty_show_page();
// The shell escape's hand-over of the terminal, the hooks the POSIX shell calls.
void tty_before_shell();
void tty_after_shell();
// Takes what the terminal has sent without waiting; decodes it into the keyboard buffer.
void tty_read_input();

// The terminal's host calls (term_calls): the page and the cursor, the keyboard, the bell, the
// equipment word and the teletype.
uint8_t* tty_video_page();
void tty_present();
void tty_set_cursor(int col, int row);
void tty_cursor_shape(int start, int end);
void tty_get_cursor_shape(int* start, int* end);
bool tty_key_waiting();
uint16_t tty_take_key();
int tty_shift_flags();
void tty_flush_keys();
bool tty_wait_input(int ms);
void tty_tone(unsigned hz);
void tty_speaker(bool on);
uint16_t tty_equipment();
void tty_console_print(const char* text);
