// SPDX-License-Identifier: GPL-3.0-or-later
// The page and the cursor on the canvas: painted by the window's raster into RGBA pixels at
// scale 1 (the page scales the canvas by whole numbers), and only the rows' spans that changed
// are handed to the canvas.
#include <emscripten.h>

#include <cstring>

#include "host/console.hpp"
#include "host/vga_palette.hpp"
#include "host/web/web.hpp"

Web web;

// What was last painted, for the tests to check the canvas against: the page, the cursor's
// cell and scan lines, and the phase of the blinking.
struct Painted {
  uint8_t page[SCREEN_COLS * SCREEN_ROWS * 2];
  int32_t cursor_col, cursor_row, cursor_top, cursor_bottom, blink_on;
};
static Painted painted;
extern "C" EMSCRIPTEN_KEEPALIVE const Painted* web_painted() { return &painted; }

EM_JS(void, js_paint, (const uint32_t* pixels, int width, int x, int y, int w, int h),
      { Module.web.paint(pixels, width, x, y, w, h); });

uint8_t* video_page() { return web.page; }
// What the program draws reaches the canvas when it next waits, as in the window.
void present() {}

void set_cursor(int col, int row) {
  web.cursor_col = col;
  web.cursor_row = row;
}

void cursor_shape(int start, int end) {
  web.cursor_start = start;
  web.cursor_end = end;
}

void get_cursor_shape(int* start, int* end) {
  *start = web.cursor_start;
  *end = web.cursor_end;
}

void console_print(const char* text) { teletype(web.page, &web.cursor_col, &web.cursor_row, text); }

static void lay_out() {
  Raster& r = web.raster;
  r.font = &web.font;
  r.scale = 1;
  r.x0 = r.y0 = 0;
  r.pitch = raster_width();
  // The canvas's pixels are bytes R, G, B, A in memory: a little-endian word A B G R.
  for (int i = 0; i < 16; i++) {
    uint32_t c = VGA_PALETTE[i];
    r.colours[i] = 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
  }
  static uint32_t pixels[SCREEN_COLS * CELL_WIDTH * SCREEN_ROWS * FONT_MAX_HEIGHT];
  r.pixels = pixels;
  raster_invalidate(&r);
}

void web_show_page() {
  Raster& r = web.raster;
  if (!r.pixels) lay_out();
  double now = web_now_ms();
  bool on_page = web.cursor_col >= 0 && web.cursor_col < SCREEN_COLS && web.cursor_row >= 0 &&
                 web.cursor_row < SCREEN_ROWS && !cursor_hidden();
  RasterCursor cursor{web.cursor_col, web.cursor_row, 1, 0};
  if (on_page && cursor_phase_on(int64_t(now)))
    cursor_lines(web.cursor_start, web.cursor_end, web.font.height, &cursor.top, &cursor.bottom);
  RasterSpan spans[SCREEN_ROWS];
  bool blink_on = blink_phase_on(int64_t(now));
  int n = raster_frame(&r, web.page, cursor, blink_on, spans);
  painted = Painted{{}, cursor.col, cursor.row, cursor.top, cursor.bottom, blink_on};
  std::memcpy(painted.page, web.page, sizeof painted.page);
  int h = web.font.height;
  for (int i = 0; i < n; i++)
    js_paint(r.pixels, r.pitch, spans[i].first * CELL_WIDTH, spans[i].row * h,
             (spans[i].last - spans[i].first + 1) * CELL_WIDTH, h);
}
