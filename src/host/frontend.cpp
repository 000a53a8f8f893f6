// SPDX-License-Identifier: GPL-3.0-or-later
// The front end's hooks, set when it opens, and the host calls of the front end chosen.
#include "host/console.hpp"
#include "host/equipment.hpp"
#include "host/keyboard.hpp"
#include "host/frontend.hpp"
#include "host/speaker.hpp"
#include "host/video.hpp"

// Forwards each host call for screen, keys, sound, equipment and console to the matching entry of
// one table of function pointers, keeping no state but that table and the hooks.
FrontendHooks frontend;
// Starts all null, as static storage does; unlike the hooks, which may stay null, an entry must be
// set before its call, since the forwarders below don't test it.
FrontendCalls frontend_calls;

// The table is read anew at each call, so no page pointer is cached here.
uint8_t* video_page() { return frontend_calls.video_page(); }
void present() { frontend_calls.present(); }
void set_cursor(int col, int row) { frontend_calls.set_cursor(col, row); }
void cursor_shape(int start, int end) { frontend_calls.cursor_shape(start, end); }
void get_cursor_shape(int* start, int* end) { frontend_calls.get_cursor_shape(start, end); }

bool key_waiting() { return frontend_calls.key_waiting(); }
uint16_t take_key() { return frontend_calls.take_key(); }
int shift_flags() { return frontend_calls.shift_flags(); }
void flush_keys() { frontend_calls.flush_keys(); }
bool wait_input(int ms) { return frontend_calls.wait_input(ms); }

void tone(unsigned hz) { frontend_calls.tone(hz); }
void speaker(bool on) { frontend_calls.speaker(on); }

uint16_t equipment() { return frontend_calls.equipment(); }
void console_print(const char* text) { frontend_calls.console_print(text); }
