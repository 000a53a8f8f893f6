// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Windows console front end: the page drawn into a screen buffer of its own with
// WriteConsoleOutputW, the keys read as the console's key events (real presses and releases of
// Shift, Ctrl and Alt, as a PC keyboard gives them). Opened by main before the program runs,
// closed on every way out.
#include "host/frontend.hpp"

struct ConsoleOptions {
  bool mono;         // --mono, or the [display] setting
  int serial_ports;  // COM ports mapped (for the equipment word)
  int diskettes;     // drives A: and B: mapped (for the equipment word)
};

// The machine the equipment word describes, without touching the console (the command line).
void console_describe(const ConsoleOptions& options);
// For the command line: the console of standard output and error takes the terminal's escape
// sequences (the clone's table) and UTF-8, until the program ends.
void console_for_commands();
// Its own screen buffer, the input modes, the Ctrl handler. Returns 0, or -1 when standard input
// and output are not a console (message on stderr).
int console_open(const ConsoleOptions& options);
// Gives the console back as it was. Safe to call more than once.
void console_close();

// The console's host calls, for frontend_calls.
extern const FrontendCalls console_calls;
