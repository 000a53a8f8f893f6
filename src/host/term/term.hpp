// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The terminal backend of the host layer: opened by main before the program runs, closed on
// every way out.
#include "host/frontend.hpp"

struct TermOptions {
  bool mono;         // --mono, or the [display] setting
  int serial_ports;  // COM ports mapped (for the equipment word)
  int diskettes;     // drives A: and B: mapped (for the equipment word)
};

// The machine the equipment word describes, without touching the terminal (the command line).
void term_describe(const TermOptions& options);
// Raw mode, alternate screen, keyboard protocol detection, signal handlers.
// Returns 0, or -1 when standard input/output is not a terminal (message on stderr).
int term_open(const TermOptions& options);
// Restores the terminal as it was. Safe to call more than once.
void term_close();

// The terminal's host calls, for frontend_calls.
extern const FrontendCalls term_calls;
