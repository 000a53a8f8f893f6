// SPDX-License-Identifier: GPL-3.0-or-later
// The page and the cursor in the window: painted into the window's surface at the largest whole
// scale that fits, in the middle, with black around it; only the cells that changed are shown
// again.
#include <algorithm>

#include "host/window/win.hpp"

uint8_t* win_video_page() { return win.page; }

// What the program draws reaches the window when it next waits (for a key, a tick or the serial
// line), so everything one key changes is shown at once: each wait paints the cells that differ
// from what the window shows, whether the program presented them or not.
void win_present() {}

void win_set_cursor(int col, int row) {
  win.cursor_col = col;
  win.cursor_row = row;
}

void win_cursor_shape(int start, int end) {
  win.cursor_start = start;
  win.cursor_end = end;
}

void win_get_cursor_shape(int* start, int* end) {
  *start = win.cursor_start;
  *end = win.cursor_end;
}

void win_resized() { win.repaint = true; }

void win_toggle_fullscreen() {
  if (!win.fullscreen && !win_full_screen_possible()) return;  // the window stays as it is
  if (SDL_SetWindowFullscreen(win.window, win.fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0)
    win.fullscreen = !win.fullscreen;
  win.repaint = true;
}

static bool cursor_on_page() {
  return win.cursor_col >= 0 && win.cursor_col < SCREEN_COLS && win.cursor_row >= 0 &&
         win.cursor_row < SCREEN_ROWS && !cursor_hidden();
}

int64_t win_next_paint_ms(int64_t now) {
  if (!win.visible) return -1;
  bool changes = cursor_on_page();
  for (int i = 0; i < SCREEN_COLS * SCREEN_ROWS && !changes; i++) changes = win.page[i * 2 + 1] & 0x80;
  return changes ? next_phase_change(now) : -1;
}

// Where the painting goes: the window's surface when its pixels are 32-bit and the page fits in
// it, else the shadow surface (made to fit both), whose painted parts are copied onto it.
static SDL_Surface* paint_target(SDL_Surface* window) {
  int w = raster_width(), h = raster_height(win.font);
  if (window->format->BytesPerPixel == 4 && window->w >= w && window->h >= h) {
    if (win.shadow) SDL_FreeSurface(win.shadow);
    win.shadow = nullptr;
    return window;
  }
  int sw = std::max(window->w, w), sh = std::max(window->h, h);
  if (!win.shadow || win.shadow->w != sw || win.shadow->h != sh) {
    if (win.shadow) SDL_FreeSurface(win.shadow);
    win.shadow = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, SDL_PIXELFORMAT_XRGB8888);
  }
  return win.shadow;
}

// A new surface (the window's size changed, or it was made): the scale, the place of the page,
// the colours in its pixel format; all of it black, then every cell painted.
static void lay_out(SDL_Surface* window, SDL_Surface* target) {
  int w = raster_width(), h = raster_height(win.font);
  Raster& r = win.raster;
  r.font = &win.font;
  r.mono = win.options.mono;
  r.scale = std::max(1, std::min(window->w / w, window->h / h));
  r.x0 = std::max(0, (window->w - w * r.scale) / 2);
  r.y0 = std::max(0, (window->h - h * r.scale) / 2);
  for (int i = 0; i < 16; i++) {
    uint32_t c = VGA_PALETTE[i];
    r.colours[i] = SDL_MapRGB(target->format, uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c));
  }
  SDL_FillRect(target, nullptr, r.colours[0]);
  raster_invalidate(&r);
}

void win_show_page() {
  if (!win.opened) return;
  SDL_Surface* window = SDL_GetWindowSurface(win.window);
  if (!window) return;
  if (window != win.surface || window->w != win.surface_w || window->h != win.surface_h) {
    win.surface = window;
    win.surface_w = window->w;
    win.surface_h = window->h;
    win.repaint = true;
  }
  SDL_Surface* target = paint_target(window);
  if (!target) return;
  Raster& r = win.raster;
  if (target->pixels != r.pixels || target->pitch / 4 != r.pitch) win.repaint = true;
  if (win.repaint) {
    r.pixels = static_cast<uint32_t*>(target->pixels);
    r.pitch = target->pitch / 4;
    lay_out(window, target);
  }
  int64_t now = monotonic_ms();
  RasterCursor cursor{win.cursor_col, win.cursor_row, 1, 0};
  if (cursor_phase_on(now) && cursor_on_page())
    cursor_lines(win.cursor_start, win.cursor_end, win.font.height, &cursor.top, &cursor.bottom);
  RasterSpan spans[SCREEN_ROWS];
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  int n = raster_frame(&r, win.page, cursor, blink_phase_on(now), spans);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  bool all = win.repaint || win.exposed;
  SDL_Rect rects[SCREEN_ROWS];
  int cell_w = CELL_WIDTH * r.scale, cell_h = win.font.height * r.scale;
  for (int i = 0; i < n; i++) {
    rects[i] = SDL_Rect{r.x0 + spans[i].first * cell_w, r.y0 + spans[i].row * cell_h,
                        (spans[i].last - spans[i].first + 1) * cell_w, cell_h};
    if (target != window && !all) SDL_BlitSurface(target, &rects[i], window, &rects[i]);
  }
  if (all) {
    if (target != window) SDL_BlitSurface(target, nullptr, window, nullptr);
    SDL_UpdateWindowSurface(win.window);
  } else if (n > 0) {
    SDL_UpdateWindowSurfaceRects(win.window, rects, n);
  }
  win.repaint = win.exposed = false;
}
