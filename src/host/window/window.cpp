// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and closing the window; the equipment word, the teletype and the shell escape, which
// runs in the terminal the program was started from.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/console.hpp"
#include "host/equipment.hpp"
#include "host/keyboard.hpp"
#include "host/process.hpp"
#include "host/window/win.hpp"

Win win;
const FrontendCalls window_calls = {
    win_video_page,  win_present,  win_set_cursor,  win_cursor_shape,  win_get_cursor_shape,
    win_key_waiting, win_take_key, win_shift_flags, win_flush_keys,    win_wait_input,
    win_tone,        win_speaker,  win_equipment,   win_console_print,
};

uint16_t win_equipment() {
  return equipment_word(win.options.mono, win.options.serial_ports, win.options.diskettes);
}

void win_console_print(const char* text) {
  teletype(win.page, &win.cursor_col, &win.cursor_row, text);
  win_present();
}

// While the program waits for a tick or the serial line: the window's events are taken (it goes
// on answering the desktop during a radio transfer) and what changed is shown.
static void win_refresh() {
  win_read_events();
  win_show_page();
}

static void win_before_shell() {
  win_show_page();  // the box that says to type EXIT
  win.in_shell = true;
}

// The window goes on answering (and its cursor blinking) while the shell runs; keys to it are
// dropped.
static void win_wait_shell(intptr_t process) {
  while (!process_ended(process)) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, 100)) win_handle_event(e);
    win_read_events();
    win_show_page();
  }
}

static void win_after_shell() {
  win.in_shell = false;
  key_queue_flush(&win.keys);
  win_put_shift(shift_flags_of(SDL_GetModState()));  // as they are now, whatever went on meanwhile
  win.repaint = true;
  win_show_page();
}

// The largest whole scale at which the window fits on the desktop with room to spare.
static int initial_scale(int w, int h) {
  SDL_Rect r;
  if (SDL_GetDisplayUsableBounds(0, &r) != 0) return 1;
  int scale = std::min(r.w * 9 / 10 / w, r.h * 9 / 10 / h);
  return scale < 1 ? 1 : scale;
}

int window_open(const WindowOptions& options, std::string& error) {
  if (win.opened) return 0;
  std::string font_path;
  if (load_system_font(&win.font, font_path, error) != 0) return -1;
  // The program ends on SIGINT and SIGTERM as it does in a terminal, and the screen saver may
  // come while it waits for a key.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The window's own pixels (shared memory with the X server), painted where they changed; not
  // through an OpenGL context, which would be made only to find out whether it is faster.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    return -1;
  }
  int w = raster_width(), h = raster_height(win.font), scale = initial_scale(w, h);
  win.window = SDL_CreateWindow("VRC-38T", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w * scale,
                                h * scale, SDL_WINDOW_RESIZABLE);
  if (!win.window) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    SDL_Quit();
    return -1;
  }
  SDL_SetWindowMinimumSize(win.window, w, h);
  win.options = options;
  std::memset(win.page, 0, sizeof win.page);
  for (int i = 0; i < SCREEN_COLS * SCREEN_ROWS; i++) win.page[i * 2 + 1] = 0x07;
  win.cursor_col = win.cursor_row = 0;
  win.cursor_start = 6;
  win.cursor_end = 7;
  key_queue_reset(&win.keys);
  win.shift = 0;
  win.text_mode = 0;
  win.repaint = true;
  win.visible = true;
  // The shell needs a terminal, and the program's own: the one it was started from, while the
  // program is in its foreground (a shell started in the background would be stopped at its
  // first read, and the program with it).
  frontend = FrontendHooks{win_refresh, win_before_shell, win_after_shell, owns_terminal, win_wait_shell};
  win.opened = true;
  atexit(window_close);
  win_show_page();
  return 0;
}

void window_close() {
  if (!win.opened) return;
  win.opened = false;
  win_close_audio();
  if (win.shadow) SDL_FreeSurface(win.shadow);
  win.shadow = nullptr;
  SDL_DestroyWindow(win.window);
  win.window = nullptr;
  SDL_Quit();
}
