// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page as pixels, as a VGA draws its text mode: cells 9 dots wide and as high as the font,
// the 16-colour palette, blinking characters and the cursor. Pure: it paints into a pixel
// buffer the caller gives and keeps what it painted there, so that each frame paints only the
// cells that changed.
#include <cstdint>

#include "host/vga_palette.hpp"
#include "host/video.hpp"
#include "host/window/font.hpp"

constexpr int CELL_WIDTH = 9;

// The VGA's rates at 70 frames a second: the cursor changes every 8 frames, blinking characters
// every 16. Whether each is on at a time in milliseconds, and the next time either changes.
bool cursor_phase_on(int64_t ms);
bool blink_phase_on(int64_t ms);
int64_t next_phase_change(int64_t ms);

// The scan lines (top..bottom) the cursor covers in a cell of the font's height, from the shape
// the program sets (as the BIOS takes it: lines of an 8-line cell, scaled to the font as the
// VGA BIOS's cursor emulation does); top > bottom when the shape hides it.
void cursor_lines(int start, int end, int height, int* top, int* bottom);

// The palette index of a cell's foreground and background, and whether it is underlined: the
// attribute's colours (bit 7 blinks the foreground; blink_on false shows it as the background),
// or on a monochrome display the looks of the monochrome adapter.
struct CellLook {
  int fg, bg;
  bool underline;
};
CellLook cell_look(uint8_t attr, bool mono, bool blink_on);

struct Raster {
  const ConsoleFont* font;
  bool mono;
  uint32_t colours[16];  // the palette in the buffer's pixel format
  uint32_t* pixels;      // the buffer: 32-bit pixels, pitch of them a row
  int pitch;
  int scale;   // each dot is scale x scale pixels
  int x0, y0;  // where the page's top left is in the buffer
  bool valid;  // shown[] is what the buffer holds
  uint8_t shown[SCREEN_COLS * SCREEN_ROWS * 2];
  int shown_cursor;  // cell index of the cursor as painted, -1 none
  int shown_top, shown_bottom;
  bool shown_blink_on;
};

struct RasterCursor {
  int col, row;
  int top, bottom;  // scan lines; top > bottom: not shown (hidden, or in its off phase)
};

// A span of cells of one row that was painted.
struct RasterSpan {
  int row, first, last;
};

// Forgets what the buffer holds: the next frame paints every cell.
void raster_invalidate(Raster* r);
// Paints the cells that differ from what the buffer holds: the page's cells, the cursor, and the
// blinking cells when blink_on changed. Writes the rows' painted spans to spans (room for
// SCREEN_ROWS) and returns their count.
int raster_frame(Raster* r, const uint8_t* page, const RasterCursor& cursor, bool blink_on,
                 RasterSpan* spans);
// The width and height of the page in pixels at scale 1.
inline int raster_width() { return SCREEN_COLS * CELL_WIDTH; }
inline int raster_height(const ConsoleFont& font) { return SCREEN_ROWS * font.height; }
