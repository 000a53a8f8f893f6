// SPDX-License-Identifier: GPL-3.0-or-later
// The BIOS teletype, shared by the backends.
#include "host/console.hpp"

#include <cstring>

#include "host/speaker.hpp"
#include "host/video.hpp"

// Walks the text with a local copy of the cursor and stores it back at the end, inside the page. A
// starting column outside the page becomes 0, and a row outside it the bottom row.
void teletype(uint8_t* page, int* col, int* row, const char* text) {
  int x = *col < 0 || *col >= SCREEN_COLS ? 0 : *col;
  int y = *row < 0 || *row >= SCREEN_ROWS ? SCREEN_ROWS - 1 : *row;
  for (const char* p = text; *p; p++) {
    switch (*p) {
      case '\n':
        x = 0;
        y++;
        break;
      case '\r': x = 0; break;
      case '\b':
        if (x > 0) x--;
        break;
      case '\a':
        speaker(true);
        speaker(false);
        break;
      default:
        page[(y * SCREEN_COLS + x) * 2] = uint8_t(*p);
        if (++x == SCREEN_COLS) {
          x = 0;
          y++;
        }
    }
    // One character adds at most one row, so one scroll is enough. Attributes move up with their
    // characters; the blanked bottom row keeps its own.
    if (y == SCREEN_ROWS) {
      std::memmove(page, page + SCREEN_COLS * 2, SCREEN_COLS * (SCREEN_ROWS - 1) * 2);
      for (int i = 0; i < SCREEN_COLS; i++) page[((SCREEN_ROWS - 1) * SCREEN_COLS + i) * 2] = ' ';
      y = SCREEN_ROWS - 1;
    }
  }
  *col = x;
  *row = y;
}
