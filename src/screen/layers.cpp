// SPDX-License-Identifier: GPL-3.0-or-later
// Screen layers and the drawing calls into them.
#include "screen/layers.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/hooks.hpp"
#include "core/state.hpp"
#include "host/console.hpp"
#include "host/video.hpp"
#include "screen/keys.hpp"

// Keeps saved copies of the text page in numbered slots of the global state block. save_layer
// copies the visible page into a free slot, the drawing calls change that copy, and show_layer
// copies it back to the page and frees the slot, so a layer saved and left undrawn brings the old
// screen back. Drawing into a layer first passes target(), which refuses free slots and ranges
// outside the page. A cell is two bytes, character then attribute, so text and colour can be
// written separately. The two screen calls at the end bypass the layers and write to the page
// itself.
static_assert(sizeof g.screen.layers[0] == PAGE_BYTES);
// One flag byte per layer number, so the bound in valid_number() also bounds the index into the
// flags.
static_assert(sizeof g.screen.layer_held == LAYER_COUNT);

static bool valid_number(int n) { return n >= 0 && n < LAYER_COUNT; }

// Layer misuse: a plain console message at (1, 1), then a wait for any key.
[[gnu::format(printf, 2, 3)]] static void report(int beeps, const char* format, ...) {
  char text[48];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (beeps) beep(beeps);
  set_cursor(1, 1);
  console_print(text);
  present();
  wait_any_key();
}

// The checks every drawing call makes before it writes: the layer is held, and the cells from
// (x, y) to (x_end - 1, y_end) lie inside its 4010 bytes.
static uint8_t* target(int n, int x, int y, int x_end, int y_end) {
  // A number out of range is dropped in silence, while a free layer or a bad range is reported.
  // This test must come first, because the next one indexes the flags with n.
  if (!valid_number(n)) return nullptr;
  if (!g.screen.layer_held[n]) {
    report(2, "Error: Unsaving %d ", n);
    return nullptr;
  }
  // Only the first and last offsets are compared, so a run past the right edge passes and
  // continues in the next row. With 80 columns, a run in row 24 up to x_end 80 ends at (24 * 80 +
  // 80) * 2 = 4000, inside the 4010.
  long start = (long(y) * SCREEN_COLS + x) * 2;
  long end = (long(y_end) * SCREEN_COLS + x_end) * 2;
  if (start < 0 || end > PAGE_BYTES) {
    report(2, "Error: Overflow %ld(%d) ", end, n);
    return nullptr;
  }
  return g.screen.layers[n];
}

static uint8_t* cell(uint8_t* layer, int x, int y) { return layer + (y * SCREEN_COLS + x) * 2; }

static int line_length(const char* text) {
  int len = 0;
  while (text[len] && text[len] != '\n') len++;
  return len;
}

// A held layer is refused, since a second save would overwrite the screen kept in it.
void save_layer(int n) {
  if (!valid_number(n)) return;
  if (g.screen.layer_held[n]) {
    report(2, "Error: Can not save(%d)...", n);
    return;
  }
  // Layers are slots of the state block, so taking one cannot run out of memory.
  hide_cursor();
  memcpy(g.screen.layers[n], video_page(), PAGE_BYTES);
  g.screen.layer_held[n] = 1;
}

void show_layer(int n) {
  if (!valid_number(n)) return;
  hide_cursor();
  if (!g.screen.layer_held[n]) {
    report(2, "Error: Can not load(%d)...", n);
    return;
  }
  memcpy(video_page(), g.screen.layers[n], PAGE_BYTES);
  // Showing frees the layer: drawing into it or showing it again needs a new save_layer first.
  g.screen.layer_held[n] = 0;
  present();
}

// Frees the layer and leaves the screen alone. Clearing the flag is enough, as the next save_layer
// overwrites the whole slot.
void discard_layer(int n) {
  if (!valid_number(n)) return;
  if (!g.screen.layer_held[n]) {
    report(0, "Error: Can not cancel(%d)...", n);
    return;
  }
  g.screen.layer_held[n] = 0;
}

// Both layers must already be held; otherwise nothing is copied and, unlike in the drawing calls,
// nothing is reported.
void copy_layer(int n, int m) {
  if (!valid_number(n) || !valid_number(m)) return;
  if (!g.screen.layer_held[n] || !g.screen.layer_held[m]) return;
  memmove(g.screen.layers[n], g.screen.layers[m], PAGE_BYTES);
}

void release_all_layers() { memset(g.screen.layer_held, 0, sizeof g.screen.layer_held); }

bool layer_held(int n) { return valid_number(n) && g.screen.layer_held[n]; }

uint8_t* layer_cells(int n) { return layer_held(n) ? g.screen.layers[n] : nullptr; }

void fill_chars(int n, uint8_t ch) {
  // PAGE_BYTES / 2 cells from (0, 0) end exactly at the page size, so target() passes the range
  // for a held layer.
  uint8_t* p = target(n, 0, 0, PAGE_BYTES / 2, 0);
  if (!p) return;
  for (int i = 0; i < PAGE_BYTES; i += 2) p[i] = ch;
}

void fill_attrs(int n, uint8_t attr) {
  uint8_t* p = target(n, 0, 0, PAGE_BYTES / 2, 0);
  if (!p) return;
  for (int i = 1; i < PAGE_BYTES; i += 2) p[i] = attr;
}

static const char* put(int n, int x, int y, const uint8_t* attr, const char* text) {
  int len = line_length(text);
  // Found before the layer check, so a caller walking a multi-line text moves on even when a line
  // is refused. For "AB\nCD" len is 2 and next points at the C.
  const char* next = text[len] ? text + len + 1 : text + len;
  uint8_t* p = target(n, x, y, x + len, y);
  if (!p) return next;
  p = cell(p, x, y);
  for (int i = 0; i < len; i++) {
    p[i * 2] = uint8_t(text[i]);
    if (attr) p[i * 2 + 1] = *attr;
  }
  return next;
}

const char* put_text(int n, int x, int y, const char* text) { return put(n, x, y, nullptr, text); }

const char* put_coloured_text(int n, int x, int y, uint8_t attr, const char* text) {
  return put(n, x, y, &attr, text);
}

// Tab stops of a field: columns 9, 17, 25 and every 8 further.
static int next_tab_stop(int col) { return col < 9 ? 9 : 9 + ((col - 9) / 8 + 1) * 8; }

const char* put_field_text(int n, int x, int y, int width, const char* text) {
  constexpr int SKIP_LIMIT = 100;  // a line longer than the field is skipped up to this column
  // p may be null from here on: the text is still walked, so the returned position does not depend
  // on whether the field could be drawn.
  uint8_t* p = target(n, x, y, x + width, y);
  const char* s = text;
  int col = 0;
  for (; col < width && *s && *s != '\n'; s++) {
    if (*s == '\t') {
      int stop = next_tab_stop(col);
      for (; col < stop && col < width; col++)
        if (p) cell(p, x, y)[col * 2] = 0;
      // The stop may lie beyond the field. At width 12 a tab in column 9 clears 9 to 11 and sets
      // col to 17, which ends the loop and leaves nothing to blank.
      col = stop;
    } else {
      if (p) cell(p, x, y)[col * 2] = uint8_t(*s);
      col++;
    }
  }
  for (int i = col; i < width; i++)
    if (p) cell(p, x, y)[i * 2] = 0;
  for (; col < SKIP_LIMIT && *s && *s != '\n'; s++) col = *s == '\t' ? next_tab_stop(col) : col + 1;
  return *s ? s + 1 : s;
}

void set_attrs(int n, int x, int y, uint8_t attr, int count) {
  if (count < 0) count = 0;
  uint8_t* p = target(n, x, y, x + count, y);
  if (!p) return;
  p = cell(p, x, y);
  for (int i = 0; i < count; i++) p[i * 2 + 1] = attr;
}

static void line(int n, int x, int y, const uint8_t* attr, int count, const char* pattern) {
  if (count < 0) count = 0;
  uint8_t* p = target(n, x, y, x + count, y);
  if (!p || count == 0) return;
  p = cell(p, x, y);
  for (int i = 0; i < count; i++) {
    // The first character wins over the last, so a count of 1 draws just the left one.
    p[i * 2] = uint8_t(pattern[i == 0 ? 0 : i == count - 1 ? 2 : 1]);
    if (attr) p[i * 2 + 1] = *attr;
  }
}

void put_line(int n, int x, int y, int count, const char* pattern) { line(n, x, y, nullptr, count, pattern); }

void put_coloured_line(int n, int x, int y, uint8_t attr, int count, const char* pattern) {
  line(n, x, y, &attr, count, pattern);
}

void put_hotkey_letter(int n, int x, int y, uint8_t attr, uint8_t ch) {
  uint8_t* p = target(n, x, y, x + 1, y);
  if (!p) return;
  uint8_t h = g.setup.attr[COLOUR_HOTKEY];
  // A letter colour equal to the window's foreground would vanish: take another one.
  if ((h & 0x0F) == (attr & 0x0F)) h = (attr >> 4) == 2 ? 1 : 2;
  p = cell(p, x, y);
  p[0] = ch;
  // Window background plus letter colour: 0x7F with 0x0E gives 0x7E. In the Black & White set both
  // are 0x0F, so the letter colour becomes 2 and the cell 0x02.
  p[1] = uint8_t((attr & 0xF0) + h);
}

void draw_screen_frame(int n, int top, int bottom) {
  // Checking the whole area first gives one report for a bad position instead of one per row.
  if (!target(n, 0, top, SCREEN_COLS, bottom)) return;
  for (int y = top; y <= bottom; y++)
    put_line(n, 0, y, SCREEN_COLS, y == top ? BOX_TOP : y == bottom ? BOX_BOTTOM : BOX_SIDES);
}

// Recolours cells and keeps their characters, so the text under the shadow stays readable in
// outline. A 40 x 7 box at (20, 8) shades row 15 from column 21 to 60, and column 60 from row 9 to
// 15.
void draw_shadow(int n, int x, int y, int width, int height) {
  uint8_t* p = target(n, x, y, x + width + 1, y + height);
  if (!p) return;
  uint8_t attr = g.setup.attr[COLOUR_SHADOW];
  for (int i = 0; i < width; i++) cell(p, x + 1 + i, y + height)[1] = attr;
  for (int i = 0; i < height; i++) cell(p, x + width, y + 1 + i)[1] = attr;
}

static void move_row(uint8_t* p, int x1, int x2, int to, int from) {
  memmove(cell(p, x1, to), cell(p, x1, from), size_t(x2 - x1 + 1) * 2);
}

void scroll_up_line(int n, int x1, int y1, int x2, int y2, const char* text) {
  uint8_t* p = target(n, x1, y1, x2 + 1, y2);
  if (!p || x2 < x1) return;
  // Top to bottom, so that each row is read before it is overwritten. Row y1 is lost, and
  // attributes move along with the characters.
  for (int y = y1; y < y2; y++) move_row(p, x1, x2, y, y + 1);
  put_field_text(n, x1, y2, x2 - x1 + 1, text);
}

void scroll_down_line(int n, int x1, int y1, int x2, int y2, const char* text) {
  uint8_t* p = target(n, x1, y1, x2 + 1, y2);
  if (!p || x2 < x1) return;
  // Bottom to top for the same reason: the other way round, row y1 would be copied into all the
  // rows below it.
  for (int y = y2; y > y1; y--) move_row(p, x1, x2, y, y - 1);
  put_field_text(n, x1, y1, x2 - x1 + 1, text);
}

void draw_box(int n, int x, int y, int width, int height, uint8_t attr) {
  if (!target(n, x, y, x + width, y + height - 1)) return;
  for (int i = 0; i < height; i++)
    put_coloured_line(n, x, y + i, attr, width, i == 0 ? BOX_TOP : i == height - 1 ? BOX_BOTTOM : BOX_SIDES);
}

// buf needs width + 1 bytes, as a text of exactly width characters puts its NUL at buf[width].
// "Error !" in 38 gets (38 - 7) / 2 = 15 blanks before it and none after. A text that is too long
// leaves zeros instead of being cut.
void centre_text(const char* text, char* buf, int width) {
  int len = int(strlen(text));
  memset(buf, 0, size_t(width > 0 ? width : 0));
  if (len > width) return;
  int pad = (width - len) / 2;
  memset(buf, ' ', size_t(pad));
  memcpy(buf + pad, text, size_t(len) + 1);
}

// Direct writes stop at the end of the page.
void put_screen_text(int x, int y, const char* text) {
  int at = y * SCREEN_COLS + x;
  uint8_t* page = video_page();
  // Cells before the page are skipped but still use up text: from index -2 the third character is
  // the first one shown.
  for (; *text && at < PAGE_BYTES / 2; text++, at++)
    if (at >= 0) page[at * 2] = uint8_t(*text);
  present();
}

void repeat_screen_char(int x, int y, uint8_t ch, int count) {
  int at = y * SCREEN_COLS + x;
  uint8_t* page = video_page();
  for (int i = 0; i < count && at < PAGE_BYTES / 2; i++, at++)
    if (at >= 0) page[at * 2] = ch;
  present();
}
