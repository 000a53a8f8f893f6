// Teletype output into the page at the cursor, as DOS prints plain text.
#include <cstring>

#include "host/console.hpp"
#include "host/speaker.hpp"
#include "host/term/tty.hpp"
#include "host/video.hpp"

void console_print(const char* text) {
  int& col = tty.cursor_col;
  int& row = tty.cursor_row;
  if (col < 0 || col >= SCREEN_COLS) col = 0;
  if (row < 0 || row >= SCREEN_ROWS) row = SCREEN_ROWS - 1;
  for (const char* p = text; *p; p++) {
    switch (*p) {
      case '\n':
        col = 0;
        row++;
        break;
      case '\r':
        col = 0;
        break;
      case '\b':
        if (col > 0) col--;
        break;
      case '\a':
        speaker(true);
        speaker(false);
        break;
      default:
        tty.page[(row * SCREEN_COLS + col) * 2] = uint8_t(*p);  // the cell keeps its attribute
        if (++col == SCREEN_COLS) {
          col = 0;
          row++;
        }
    }
    if (row == SCREEN_ROWS) {
      std::memmove(tty.page, tty.page + SCREEN_COLS * 2, SCREEN_COLS * (SCREEN_ROWS - 1) * 2);
      for (int x = 0; x < SCREEN_COLS; x++) tty.page[((SCREEN_ROWS - 1) * SCREEN_COLS + x) * 2] = ' ';
      row = SCREEN_ROWS - 1;
    }
  }
  present();
}
