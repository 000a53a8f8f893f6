// SPDX-License-Identifier: GPL-3.0-or-later
// The window's raster of a page, for the browser tests to hold the canvas against: reads what
// the page last painted (the 4000 bytes of cells, then the cursor's column, row, top and bottom
// scan lines and the blink phase as 32-bit little-endian numbers) on stdin, and writes the
// pixels as the canvas holds them (R, G, B, A; 720 x 25 font heights) on stdout.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/vga_palette.hpp"
#include "host/window/font.hpp"
#include "host/window/raster.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: web_raster_page FONT < painted > pixels\n");
    return 2;
  }
  static ConsoleFont font;
  std::string error;
  if (load_console_font(argv[1], &font, error) != 0) {
    std::fprintf(stderr, "web_raster_page: %s\n", error.c_str());
    return 1;
  }
  uint8_t page[PAGE_BYTES] = {};
  int32_t cursor[5];
  if (std::fread(page, 1, SCREEN_COLS * SCREEN_ROWS * 2, stdin) != SCREEN_COLS * SCREEN_ROWS * 2 ||
      std::fread(cursor, sizeof cursor[0], 5, stdin) != 5) {
    std::fprintf(stderr, "web_raster_page: short input\n");
    return 2;
  }
  std::vector<uint32_t> pixels(size_t(raster_width() * raster_height(font)));
  static Raster r;
  r.font = &font;
  r.pixels = pixels.data();
  r.pitch = raster_width();
  r.scale = 1;
  for (int i = 0; i < 16; i++) {
    const uint32_t c = VGA_PALETTE[i];  // 0xRRGGBB
    const uint8_t rgba[4] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 0xFF};
    std::memcpy(&r.colours[i], rgba, 4);
  }
  raster_invalidate(&r);
  RasterSpan spans[SCREEN_ROWS];
  raster_frame(&r, page, RasterCursor{cursor[0], cursor[1], cursor[2], cursor[3]}, cursor[4] != 0, spans);
  std::fwrite(pixels.data(), 4, pixels.size(), stdout);
  return 0;
}
