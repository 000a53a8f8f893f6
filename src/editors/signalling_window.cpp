// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/signalling_window.hpp"

#include <cstdio>

#include "core/state.hpp"
#include "model/layout.hpp"
#include "model/tone.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "screen/help_context.hpp"

// Draws the signalling table as a grid with eight lines to a column, and works out where an entry
// stands and where a sideways move leads. It keeps no cursor: callers pass entry indexes from 0,
// while signalling_text takes entry numbers from 1. The help topic selects the extent of the
// cursor and the status row.
constexpr int WINDOW_X = 15, WINDOW_Y = 7, WINDOW_WIDTH = 58, WINDOW_HEIGHT = 12;

// Entry index i: column group i / 8, line i % 8; the number at column g * 11 + 17 of row
// line + 10, the value after its bracket at column g * 11 + 20.
static int number_x(int i) { return i / 8 * 11 + 17; }
static int value_x(int i) { return i / 8 * 11 + 20; }
static int entry_y(int i) { return i % 8 + 10; }
int signalling_value_x(int i) { return value_x(i); }
int signalling_row(int i) { return entry_y(i); }

// From the first column this goes to the end of the line above: 1 leads to 32 and 6 to 37. The
// last two lines have only four columns, so 7 leads to 30, and 0 wraps to 31.
int signalling_left(int i) { return i >= 8 ? i - 8 : i == 7 ? 30 : i + 31; }
// The inverse of signalling_left; repeated, it visits all 38 entries line by line: 0, 8, 16, 24,
// 32, then 1.
int signalling_right(int i) { return i < 30 ? i + 8 : i == 30 ? 7 : i - 31; }

void signalling_text(int n, char* text) {
  format_tone_code(load_word(g.model.edit + signalling_offset(n - 1)), text);
}

static void set_cursor_attrs(int n, int i, uint8_t attr) {
  set_attrs(n, number_x(i), entry_y(i), attr, 2);
  if (g.screen.help_topic == TOPIC_ST_DST) set_attrs(n, value_x(i), entry_y(i), attr, 5);
}

void draw_signalling_window(int n, int cursor) {
  uint8_t attr = g.setup.attr[COLOUR_WINDOW];
  draw_box(n, WINDOW_X, WINDOW_Y, WINDOW_WIDTH, WINDOW_HEIGHT, attr);
  put_text(n, WINDOW_X, 8, "\xBA                    Signalling Table                    \xBA");
  put_line(n, WINDOW_X, 9, WINDOW_WIDTH, BOX_TEE);
  for (int i = 0; i < SIGNALLING_COUNT; i++) {
    char value[TONE_TEXT_SIZE], cell[16];
    signalling_text(i + 1, value);
    snprintf(cell, sizeof cell, "%2d[%-5.5s]", i + 1, value);
    put_text(n, number_x(i), entry_y(i), cell);
  }
  draw_shadow(n, WINDOW_X, WINDOW_Y, WINDOW_WIDTH, WINDOW_HEIGHT);
  set_cursor_attrs(n, cursor, g.setup.attr[COLOUR_HIGHLIGHT]);
  if (g.screen.help_topic == TOPIC_ST_DST)
    put_status_row(n, "Arrows:Move  Enter:Select  Alt:Abort  Esc:Main", "");
  else
    put_status_row(n, "Arrows:Move  Enter:Input  Alt:Abort  Esc:Main  F2:ST/DST List", "");
}

void move_signalling_cursor(int n, int old, int cursor) {
  // The old entry is reset first, so the highlight survives when old and cursor are the same
  // entry.
  set_attrs(n, number_x(old), entry_y(old), g.setup.attr[COLOUR_WINDOW], 2);
  set_attrs(n, value_x(old), entry_y(old), g.setup.attr[COLOUR_WINDOW], 5);
  set_cursor_attrs(n, cursor, g.setup.attr[COLOUR_HIGHLIGHT]);
}
