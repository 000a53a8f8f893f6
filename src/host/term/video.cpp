// SPDX-License-Identifier: GPL-3.0-or-later
// The page and the cursor on the terminal.
#include <cstdio>
#include <sys/ioctl.h>

#include "host/term/tty.hpp"
#include "host/video.hpp"

uint8_t* tty_video_page() { return tty.page; }

static void draw() {
  RenderCursor cursor{tty.cursor_col, tty.cursor_row, cursor_hidden(),
                      tty.cursor_end - tty.cursor_start >= 3};
  size_t n = render_frame(&tty.renderer, tty.page, cursor);
  if (n > 0) tty_write(tty.renderer.out, n);
}

// A terminal smaller than the page gets a notice until it is resized; Esc, F3 and Ctrl+C leave
// from it (keyboard.cpp).
static void show_notice() {
  char size[120];
  snprintf(size, sizeof size, "VRC-38T needs a terminal of %dx%d; this one is %dx%d.", SCREEN_COLS,
           SCREEN_ROWS, tty.cols, tty.rows);
  const char* lines[] = {size, "Make it larger, or press Esc, F3 or Ctrl+C to leave (nothing is saved)."};
  char out[300];
  int n = snprintf(out, sizeof out, "\x1b[0m\x1b[?25l\x1b[H\x1b[2J");
  for (int i = 0; i < 2 && i < tty.rows; i++)
    n += snprintf(out + n, sizeof out - size_t(n), "\x1b[%d;1H%.*s", i + 1, tty.cols, lines[i]);
  tty_write(out, size_t(n));
}

void tty_check_size() {
  if (!tty_resized) return;
  tty_resized = 0;
  if (tty_continued) {
    int how = tty_continued;
    tty_continued = 0;
    if (how == TTY_LEFT_FOR_STOP)
      tty_enter();
    else
      tty_resume();
  }
  winsize ws{};
  if (ioctl(TTY_OUT, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    tty.cols = ws.ws_col;
    tty.rows = ws.ws_row;
  } else {
    tty.cols = SCREEN_COLS;
    tty.rows = SCREEN_ROWS;
  }
  tty.too_small = tty.cols < SCREEN_COLS || tty.rows < SCREEN_ROWS;
  renderer_reset(&tty.renderer, RenderMode(tty.renderer.mode));
  if (tty.too_small)
    show_notice();
  else
    draw();
}

// What the program draws reaches the terminal when it next waits (for a key, a tick or the
// serial line), so everything one key changes leaves in one write.
void tty_present() { tty.page_changed = true; }

void tty_show_page() {
  if (!tty_active) return;
  if (tty_resized)
    tty_check_size();
  else if (tty.page_changed && !tty.too_small)
    draw();
  tty.page_changed = false;
}

void tty_set_cursor(int col, int row) {
  tty.cursor_col = col;
  tty.cursor_row = row;
}

void tty_cursor_shape(int start, int end) {
  tty.cursor_start = start;
  tty.cursor_end = end;
}

void tty_get_cursor_shape(int* start, int* end) {
  *start = tty.cursor_start;
  *end = tty.cursor_end;
}
