// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fields of the state block owned by the set-up: COM port and the colour model.
#include <cstdint>

// Colour roles: slots of the colour table.
enum ColourRole {
  COLOUR_BACK = 0,       // display back color
  COLOUR_INPUT = 1,      // input data color
  COLOUR_HIGHLIGHT = 2,  // feature highlight color
  COLOUR_BORDER = 3,     // screen border info. color
  COLOUR_MENU = 4,       // windows menu color
  COLOUR_MESSAGE = 5,    // general message color
  COLOUR_WINDOW = 6,     // windows color
  COLOUR_HELP = 7,       // help window color
  COLOUR_HOTKEY = 8,     // hot-key letter color
  COLOUR_SHADOW = 9,     // window shadow color
  COLOUR_SLOTS = 10,
};

// Colour modes.
constexpr uint8_t COLOUR_MODE_COLOR = 0;
constexpr uint8_t COLOUR_MODE_BLACK_WHITE = 1;

struct SetupState {
  uint8_t com_port;     // 0 COM1, 1 COM2
  uint8_t colour_mode;  // 0 Color, 1 Black & White
  uint8_t colour_table[COLOUR_SLOTS];
  uint8_t attr[COLOUR_SLOTS];  // working attributes the drawing code reads, by role
  uint8_t warning_attr;        // the second attribute fed by the general message color
};
