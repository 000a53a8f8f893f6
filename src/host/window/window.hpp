// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window backend of the host layer: the page in a desktop window of its own, drawn with the
// system's VGA console font, keys from the window's own key events, the speaker through the
// audio device. Opened by main instead of the terminal when the window is asked for.
#include <string>

#include "host/frontend.hpp"

struct WindowOptions {
  bool mono;         // --mono, or the [display] setting: the monochrome adapter's looks
  int serial_ports;  // COM ports mapped (for the equipment word)
  int diskettes;     // drives A: and B: mapped (for the equipment word)
};

// Loads the console font and opens the window. Returns 0, or -1 with error set.
int window_open(const WindowOptions& options, std::string& error);
// Closes the window and the audio device. Safe to call more than once.
void window_close();

// The window's host calls, for frontend_calls.
extern const FrontendCalls window_calls;
