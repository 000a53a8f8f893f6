// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/colours.hpp"

#include <cstring>

#include "core/state.hpp"
#include "host/equipment.hpp"

// By colour role (slot of the colour table).
static const uint8_t default_colours[COLOUR_SLOTS] = {
    0x1F,  // display back color: white on blue
    0x6F,  // input data color: white on brown
    0x5F,  // feature highlight color: white on magenta
    0x2F,  // screen border info. color: white on green
    0x3F,  // windows menu color: white on cyan
    0x4E,  // general message color: yellow on red
    0x7F,  // windows color: white on light gray
    0x7F,  // help window color: white on light gray
    0x0E,  // hot-key letter color: yellow
    0x01,  // window shadow color
};

static const uint8_t black_white_colours[COLOUR_SLOTS] = {
    0x0F, 0x70, 0x70, 0x70, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x00,
};

static void set_working(const uint8_t* colours) {
  memcpy(g.setup.attr, colours, COLOUR_SLOTS);
  g.setup.warning_attr = colours[COLOUR_MESSAGE];
}

void colour_defaults() {
  set_working(default_colours);
  memcpy(g.setup.colour_table, default_colours, COLOUR_SLOTS);
}

void black_white_set() { set_working(black_white_colours); }

void apply_colour_table() { set_working(g.setup.colour_table); }

// The eight roles the colour dialog sets are drawn as text on their own background; the hot-key
// letter takes the window's background and the shadow may well be black on black.
bool colour_table_valid(const uint8_t* table) {
  for (int slot = COLOUR_BACK; slot <= COLOUR_HELP; slot++) {
    if ((table[slot] & 0x0F) != ((table[slot] >> 4) & 0x07)) return true;
  }
  return false;
}

void set_colour_mode(int mode) {
  g.setup.colour_mode = uint8_t(mode);
  if (mode == COLOUR_MODE_COLOR)
    apply_colour_table();
  else
    black_white_set();
}

const char colour_names[8][10] = {
    "Black    ", "Blue     ", "Green    ", "Cyan     ", "Red      ", "Magenta  ", "Brown    ", "Lightgray",
};

bool com2_present() { return equipment_serial_ports(equipment()) >= 2; }
