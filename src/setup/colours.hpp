// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

// The colour model: the colour table, the working attributes the drawing code reads, their
// defaults and the fixed Black & White set; and whether the PC has a second serial port.

// Colour defaults into the working attributes and the colour table.
void colour_defaults();
// The Black & White set into the working attributes; the colour table stays.
void black_white_set();
// The colour table into the working attributes (the general message color into both
// message attributes).
void apply_colour_table();
// False for a table in which every role has its foreground the same as its background (a
// damaged settings file: nothing at all could be read).
bool colour_table_valid(const uint8_t* table);
// Stores the colour mode (COLOUR_MODE_COLOR or COLOUR_MODE_BLACK_WHITE) and loads the working
// attributes of that mode: the colour table, or the Black & White set.
void set_colour_mode(int mode);
// The names of the background colours 0..7, padded with blanks to 9 characters.
extern const char colour_names[8][10];
// True when the equipment word reports two serial ports or more.
bool com2_present();
