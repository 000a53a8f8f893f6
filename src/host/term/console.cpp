// SPDX-License-Identifier: GPL-3.0-or-later
// Teletype output into the page at the cursor, as DOS prints plain text.
#include "host/console.hpp"
#include "host/term/tty.hpp"
#include "host/video.hpp"

void tty_console_print(const char* text) {
  teletype(tty.page, &tty.cursor_col, &tty.cursor_row, text);
  tty_present();
}
