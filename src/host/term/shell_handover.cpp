// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal handed to the shell and taken back: its normal modes, with the program's last
// words above the shell's prompt; afterwards our modes and a full repaint.
#include <string>

#include "host/cp437.hpp"
#include "host/term/tty.hpp"

// The page's rows above the cursor, as plain text on the normal screen: the program's word to the
// user ("Type EXIT to return ...") stays above the shell's prompt, as it did on one screen.
static void print_rows_above_cursor() {
  std::string text;
  for (int y = 0; y < tty.cursor_row && y < SCREEN_ROWS; y++) {
    std::string line;
    for (int x = 0; x < SCREEN_COLS; x++) line += cp437_glyph(tty.page[(y * SCREEN_COLS + x) * 2]);
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\r\n";
  }
  tty_write(text.data(), text.size());
}

void tty_before_shell() {
  tty_leave();
  print_rows_above_cursor();
}

void tty_after_shell() {
  tty_enter();
  renderer_reset(&tty.renderer, RenderMode(tty.renderer.mode));
  tty_resized = 1;  // the size may have changed meanwhile
  tty_check_size();
}
