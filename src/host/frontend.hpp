// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the system's parts of the host layer (clock, serial port, shell, printer) share with the
// front end that draws the page: the monotonic clock, the front end's hooks, and the table
// through which the host calls of the front end reach the one chosen. The system's parts never
// draw; while they wait they let the front end show what changed, and around the shell they let
// it hand its terminal over and take it back.
#include <cstdint>

// Milliseconds of a monotonic clock, for the front ends' own waits (the system's clock.cpp).
int64_t monotonic_ms();

struct FrontendHooks {
  void (*show_page)();     // draw what changed on the page since it was last drawn
  void (*before_shell)();  // hand the terminal to the shell, in its normal modes
  void (*after_shell)();   // take it back and draw the whole page again
  // For a front end that is not itself a terminal: whether there is a terminal to run the shell
  // in (false: the shell is not started), and the wait for the shell to end, during which the
  // front end keeps its window answering. Null: the shell has the terminal, and the wait is
  // a plain one.
  bool (*shell_terminal)();
  void (*wait_shell)(intptr_t process);
};
// Set by the front end when it opens; the hooks left null do nothing.
extern FrontendHooks frontend;

inline void frontend_show_page() {
  if (frontend.show_page) frontend.show_page();
}

// The host calls a front end answers (host/video.hpp, keyboard.hpp, speaker.hpp, equipment.hpp,
// console.hpp). The program is linked with its front ends; main points this table at the one
// chosen (the terminal's term_calls, the window's window_calls) before the program runs, and
// each host call goes through it (frontend.cpp). The headless test host answers the calls
// itself.
struct FrontendCalls {
  uint8_t* (*video_page)();
  void (*present)();
  void (*set_cursor)(int col, int row);
  void (*cursor_shape)(int start, int end);
  void (*get_cursor_shape)(int* start, int* end);
  bool (*key_waiting)();
  uint16_t (*take_key)();
  int (*shift_flags)();
  void (*flush_keys)();
  bool (*wait_input)(int ms);
  void (*tone)(unsigned hz);
  void (*speaker)(bool on);
  uint16_t (*equipment)();
  void (*console_print)(const char* text);
};
extern FrontendCalls frontend_calls;
