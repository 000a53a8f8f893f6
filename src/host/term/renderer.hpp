// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The renderer: the bytes that make a terminal show the 80x25 page, drawn at its top left.
// Pure: it writes into its own buffer and keeps what the terminal shows, so that each frame
// carries only the cells that changed, with short cursor moves and SGR only where the
// attributes change.
#include <cstddef>
#include <cstdint>

#include "host/video.hpp"

enum RenderMode : uint8_t {
  RENDER_16,         // the 16 SGR colours (90-97 for the bright ones), given the VGA palette
  RENDER_TRUECOLOR,  // the VGA palette as 24-bit SGR
  RENDER_MONO,       // no colours: bold, underline, reverse
};

struct RenderCursor {
  int col, row;
  bool hidden;
  bool block;  // a block, else an underline
};

constexpr int RENDER_CELLS = SCREEN_COLS * SCREEN_ROWS;
constexpr size_t RENDER_MAX_BYTES = RENDER_CELLS * 64 + 64;

struct Renderer {
  uint8_t mode;
  bool valid;                       // shown[] is what the terminal shows
  uint8_t shown[RENDER_CELLS * 2];  // the cells as last drawn
  int x, y;                         // the terminal's cursor; -1 unknown, x 80 after the last column
  int sgr;                          // the SGR state as a key of sgr_key; -1 unknown
  int cursor_on;                    // terminal cursor shown: 1, 0, -1 unknown
  int cursor_block;                 // 1 block, 0 underline, -1 unknown
  size_t len;
  char out[RENDER_MAX_BYTES];  // the bytes of the last frame
};

// The palette of RENDER_16: OSC 4 that gives the terminal's 16 colours the VGA colours the SGR
// colours stand for (its own palette leaves light gray near white, brown yellow). Writes it into
// out (PALETTE_MAX_BYTES) and returns its length; 0 in the other modes, which need none.
constexpr size_t PALETTE_MAX_BYTES = 16 * 22 + 8;
size_t renderer_palette(const Renderer* r, char* out);
// Gives the terminal its own palette back (OSC 104).
constexpr char PALETTE_RESET[] = "\x1b]104\x1b\\";

// Forgets what the terminal shows: the next frame clears it and draws every cell.
void renderer_reset(Renderer* r, RenderMode mode);
// Makes r->out the bytes that bring the terminal from what it shows to the page (the first
// PAGE_BYTES of video memory) and the cursor; returns their count (0 when nothing changed).
size_t render_frame(Renderer* r, const uint8_t* page, const RenderCursor& cursor);
