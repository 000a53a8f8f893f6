// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Screen layers: numbered 4010-byte off-screen copies of the text page, and the drawing calls.
// Every drawing call checks that its layer is held and that it stays inside the layer, and
// reports misuse on the console. Coordinates are absolute screen cells.
#include <cstdint>

constexpr int LAYER_COUNT = 121;  // layers 0..120; higher numbers are ignored

void save_layer(int n);
void show_layer(int n);
void discard_layer(int n);
void copy_layer(int n, int m);  // layer m into layer n
void release_all_layers();
bool layer_held(int n);
uint8_t* layer_cells(int n);  // the held layer's bytes, nullptr when free

void fill_chars(int n, uint8_t ch);
void fill_attrs(int n, uint8_t attr);
// The put calls return the position in text just after the newline that ends the line, or the
// text's NUL itself, so that a multi-line text is put line by line and never read past its end.
const char* put_text(int n, int x, int y, const char* text);
const char* put_coloured_text(int n, int x, int y, uint8_t attr, const char* text);
const char* put_field_text(int n, int x, int y, int width, const char* text);
void set_attrs(int n, int x, int y, uint8_t attr, int count);
void put_line(int n, int x, int y, int count, const char* pattern);  // pattern: first, middle, last (CP437)
void put_coloured_line(int n, int x, int y, uint8_t attr, int count, const char* pattern);
void put_hotkey_letter(int n, int x, int y, uint8_t attr, uint8_t ch);
void draw_screen_frame(int n, int top, int bottom);
void draw_shadow(int n, int x, int y, int width, int height);
void scroll_up_line(int n, int x1, int y1, int x2, int y2, const char* text);
void scroll_down_line(int n, int x1, int y1, int x2, int y2, const char* text);
// A double-line framed window of width x height cells at (x, y), inside filled with blanks, in attr.
void draw_box(int n, int x, int y, int width, int height, uint8_t attr);

void centre_text(const char* text, char* buf, int width);
// Straight to the visible page, no layer: fields refreshed often (clock, progress counters).
void put_screen_text(int x, int y, const char* text);
void repeat_screen_char(int x, int y, uint8_t ch, int count);

// CP437 box-drawing patterns for put_line.
#define BOX_TOP "\xC9\xCD\xBB"     // ╔═╗
#define BOX_SIDES "\xBA \xBA"      // ║ ║
#define BOX_BOTTOM "\xC8\xCD\xBC"  // ╚═╝
#define BOX_TEE "\xC7\xC4\xB6"     // ╟─╢
