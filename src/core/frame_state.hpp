// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fields of the state block owned by the program frame: settings, service modes, exit flag.
#include <cstdint>

constexpr const char* DEFAULT_DATA_FILE = "VRC38T.DAT";

struct FrameState {
  char data_path[30];  // "A:\VRC38T\DATA"
  char data_file[15];  // current data file name, "VRC38T.DAT"
  char help_path[30];  // "A:\VRC38T"
  char help_file[15];  // "VRC38T.HLP"
  uint8_t exit_flag;
  uint8_t memmap_mode;
  uint8_t fmake_mode;   // extended edit mode
  char about_line[48];  // the About-box version line
  uint16_t tick_base;   // ticks() when the tick counter was last reset
};
