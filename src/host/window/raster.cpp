// SPDX-License-Identifier: GPL-3.0-or-later
// The page painted dot by dot.
#include "host/window/raster.hpp"

#include <cstring>

// Frames of the VGA's 70 Hz text mode since the clock's start.
static int64_t frames_at(int64_t ms) { return ms * 70 / 1000; }

bool cursor_phase_on(int64_t ms) { return (frames_at(ms) / 8 & 1) == 0; }

bool blink_phase_on(int64_t ms) { return (frames_at(ms) / 16 & 1) == 0; }

int64_t next_phase_change(int64_t ms) {
  int64_t frame = (frames_at(ms) / 8 + 1) * 8;
  return (frame * 1000 + 69) / 70;  // the first millisecond of that frame
}

void cursor_lines(int start, int end, int height, int* top, int* bottom) {
  if ((start & 0x20) || start > end) {
    *top = 1;
    *bottom = 0;
    return;
  }
  start &= 0x1F;
  end &= 0x1F;
  if (start < 8 && end < 8 && height > 8) {
    // Lines of an 8-line cell, as the VGA BIOS scales them: an underline of two lines stays one
    // of two at the bottom.
    start = end == start + 1 ? (end + 1) * height / 8 - 2 : (start + 1) * height / 8 - 1;
    end = (end + 1) * height / 8 - 1;
  }
  *top = start;
  *bottom = end < height ? end : height - 1;
}

CellLook cell_look(uint8_t attr, bool mono, bool blink_on) {
  CellLook look{attr & 0x0F, attr >> 4 & 0x07, false};
  if (mono) {
    // The monochrome adapter: nothing shown for 00h, black on light gray for 70h, else light
    // gray (white when intense) on black, underlined for foreground 1.
    if ((attr & 0x77) == 0x00) {
      look = CellLook{0, 0, false};
    } else if ((attr & 0x77) == 0x70) {
      look = CellLook{0, 7, false};
    } else {
      look = CellLook{attr & 0x08 ? 15 : 7, 0, (attr & 0x07) == 0x01};
    }
  }
  if ((attr & 0x80) && !blink_on) {
    look.fg = look.bg;
    look.underline = false;
  }
  return look;
}

void raster_invalidate(Raster* r) {
  r->valid = false;
  r->shown_cursor = -1;
}

// Paints cell i; the cursor's lines when it is there (top > bottom: none).
static void paint_cell(Raster* r, int i, uint8_t ch, uint8_t attr, bool blink_on, int top, int bottom) {
  const ConsoleFont& font = *r->font;
  CellLook look = cell_look(attr, r->mono, blink_on);
  uint32_t fg = r->colours[look.fg], bg = r->colours[look.bg];
  int s = r->scale;
  uint32_t* cell = r->pixels + size_t(r->y0 + i / SCREEN_COLS * font.height * s) * size_t(r->pitch) + r->x0 +
                   i % SCREEN_COLS * CELL_WIDTH * s;
  // The ninth dot repeats the eighth for the line-drawing characters, as the VGA does.
  bool wide = ch >= 0xC0 && ch <= 0xDF;
  for (int y = 0; y < font.height; y++) {
    unsigned bits = unsigned(font.glyphs[ch][y]) << 1;
    if (wide) bits |= bits >> 1 & 1;
    if ((look.underline && y == font.height - 1) || (y >= top && y <= bottom)) bits = 0x1FF;
    uint32_t* line = cell + size_t(y * s) * size_t(r->pitch);
    uint32_t* p = line;
    for (int x = 0; x < CELL_WIDTH; x++) {
      uint32_t c = bits & (0x100 >> x) ? fg : bg;
      for (int k = 0; k < s; k++) *p++ = c;
    }
    for (int k = 1; k < s; k++)
      std::memcpy(line + size_t(k) * size_t(r->pitch), line, sizeof(uint32_t) * CELL_WIDTH * s);
  }
}

int raster_frame(Raster* r, const uint8_t* page, const RasterCursor& cursor, bool blink_on,
                 RasterSpan* spans) {
  int at = cursor.top <= cursor.bottom && cursor.col >= 0 && cursor.col < SCREEN_COLS && cursor.row >= 0 &&
                   cursor.row < SCREEN_ROWS
               ? cursor.row * SCREEN_COLS + cursor.col
               : -1;
  bool cursor_moved =
      at != r->shown_cursor || (at >= 0 && (cursor.top != r->shown_top || cursor.bottom != r->shown_bottom));
  bool blink_changed = blink_on != r->shown_blink_on;
  int n = 0;
  for (int row = 0; row < SCREEN_ROWS; row++) {
    int first = -1, last = -1;
    for (int col = 0; col < SCREEN_COLS; col++) {
      int i = row * SCREEN_COLS + col;
      uint8_t ch = page[i * 2], attr = page[i * 2 + 1];
      bool paint = !r->valid || ch != r->shown[i * 2] || attr != r->shown[i * 2 + 1] ||
                   (blink_changed && (attr & 0x80)) || (cursor_moved && (i == at || i == r->shown_cursor));
      if (!paint) continue;
      paint_cell(r, i, ch, attr, blink_on, i == at ? cursor.top : 1, i == at ? cursor.bottom : 0);
      r->shown[i * 2] = ch;
      r->shown[i * 2 + 1] = attr;
      if (first < 0) first = col;
      last = col;
    }
    if (first >= 0) spans[n++] = RasterSpan{row, first, last};
  }
  r->valid = true;
  r->shown_cursor = at;
  r->shown_top = cursor.top;
  r->shown_bottom = cursor.bottom;
  r->shown_blink_on = blink_on;
  return n;
}
