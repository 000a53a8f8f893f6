// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text page: 80x25 cells of character (CP437) and attribute, as a PC's video memory holds them.
#include <cstdint>

constexpr int SCREEN_COLS = 80;
constexpr int SCREEN_ROWS = 25;
constexpr int PAGE_BYTES = 4010;  // 4000 bytes of cells and the 10 that follow them

// The visible page: cell (x, y) is at byte (y * 80 + x) * 2, character then attribute.
uint8_t* video_page();
// Makes the display show the page as it is now (only what changed since the last time).
void present();

// The hardware cursor.
void set_cursor(int col, int row);
// Scan lines of the cursor; a start line with bit 5 set, or above the end line, hides it.
void cursor_shape(int start, int end);
void get_cursor_shape(int* start, int* end);
inline bool cursor_hidden() {
  int start, end;
  get_cursor_shape(&start, &end);
  return (start & 0x20) || start > end;
}
