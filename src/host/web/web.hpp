// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the files of the browser's host share: the page and how it is painted on the canvas, the
// keys, and the one wait of the program, which lets the browser run until a key, a byte from
// the cable or the time wakes it.
#include <cstdint>

#include "host/key_queue.hpp"
#include "host/video.hpp"
#include "host/window/font.hpp"
#include "host/window/raster.hpp"

struct Web {
  uint8_t page[PAGE_BYTES];
  int cursor_col, cursor_row;
  int cursor_start, cursor_end;
  ConsoleFont font;
  Raster raster;
  uint32_t* pixels;  // the page in RGBA, as the canvas takes it
  KeyQueue keys;
  int shift;
};
extern Web web;

// Milliseconds of the browser's monotonic clock.
double web_now_ms();
// Paints what changed on the page (the cursor and the blinking too) onto the canvas.
void web_show_page();
// Takes the keys the page has queued since the last time into the keyboard buffer.
void web_take_input();
// Shows the page, then gives the browser its turn until input comes (a key, a byte from the
// cable) or ms milliseconds pass; ms < 0 waits for input alone. Returns true when input came.
bool web_wait(int ms);
// Whether bytes from the cable are waiting.
bool web_serial_waiting();
