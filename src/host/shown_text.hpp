// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bytes from a file or a radio on their way to a terminal or a trace: printable ASCII stands as
// it is, every other byte as '.', so that none can move the cursor, clear the screen or retitle
// the window (ESC c, an OSC sequence), and a line stays one line.
#include <cstdint>
#include <string>
#include <string_view>

char shown_char(uint8_t b);
std::string shown_text(std::string_view text);
