// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer: diff drawing of the page in a terminal.
#include "host/term/renderer.hpp"

#include <cstring>

#include "host/cp437.hpp"
#include "host/vga_palette.hpp"

namespace {

// SGR colour numbers of the PC colours 0-7 (the PC has blue in bit 0, SGR red).
const int sgr_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// Brightness order of the PC colours 0-7, for choosing reverse video without colours.
const int brightness[8] = {0, 1, 4, 5, 2, 3, 6, 7};

// Without colours an attribute becomes bold, underline, reverse and blink, or nothing shown.
constexpr int MONO_BOLD = 1, MONO_UNDERLINE = 2, MONO_REVERSE = 4, MONO_BLINK = 8, MONO_HIDDEN = 16;

// Reverse is chosen when the background is the brighter of the two: 0x70 (black on light gray)
// compares 7 with 0 and gives MONO_REVERSE. Underline needs foreground 1 on background 0, whatever
// the bold and blink bits.
int mono_look(uint8_t attr) {
  int fg = attr & 7, bg = attr >> 4 & 7, look = 0;
  if (attr & 0x08) look |= MONO_BOLD;
  if (attr & 0x80) look |= MONO_BLINK;
  if ((attr & 0x77) == 0x01) look |= MONO_UNDERLINE;
  if (brightness[bg] > brightness[fg]) look |= MONO_REVERSE;
  // Equal colours without the bright bit show no character, so only blink survives, with reverse
  // to keep a background other than black visible: 0x77 gives MONO_HIDDEN | MONO_REVERSE, 0x00
  // only MONO_HIDDEN. 0x08 stays visible, as bold.
  if (fg == bg && !(attr & 0x08)) look = (look & MONO_BLINK) | MONO_HIDDEN | (bg ? MONO_REVERSE : 0);
  return look;
}

// What an attribute sets in the terminal: cells with equal keys need no SGR between them.
int sgr_key(const Renderer* r, uint8_t attr) {
  if (r->mode != RENDER_MONO) return attr;
  // MONO_HIDDEN has no SGR of its own: glyph() draws the cell as a space, so the flag must not
  // make two keys differ.
  return mono_look(attr) & ~MONO_HIDDEN;
}

const char* glyph(const Renderer* r, uint8_t ch, uint8_t attr) {
  if (r->mode == RENDER_MONO && (mono_look(attr) & MONO_HIDDEN)) return " ";
  return cp437_glyph(ch);
}

void put(Renderer* r, const char* s, size_t n) {
  std::memcpy(r->out + r->len, s, n);
  r->len += n;
}
void puts_(Renderer* r, const char* s) { put(r, s, std::strlen(s)); }

// For n >= 0. The digits come out lowest first and are copied backwards; the do loop makes 0 one
// digit.
void put_num(Renderer* r, int n) {
  char digits[12];
  int k = 0;
  do digits[k++] = char('0' + n % 10);
  while ((n /= 10) > 0);
  while (k > 0) r->out[r->len++] = digits[--k];
}

int num_len(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// Separates SGR parameters; the first opens the sequence.
void sgr_param(Renderer* r, bool* first, int n) {
  puts_(r, *first ? "\x1b[" : ";");
  *first = false;
  put_num(r, n);
}

void sgr_rgb(Renderer* r, bool* first, int base, int index) {
  uint32_t c = VGA_PALETTE[index];
  sgr_param(r, first, base);
  sgr_param(r, first, 2);
  sgr_param(r, first, int(c >> 16 & 0xFF));
  sgr_param(r, first, int(c >> 8 & 0xFF));
  sgr_param(r, first, int(c & 0xFF));
}

// Sends only what differs from r->sgr: in RENDER_16, going from 0x07 to 0x1F gives ESC[97;44m.
// With the state unknown (-1) it starts from a reset, after which the "off" codes are not needed.
// Differing keys always yield at least one parameter, so the closing "m" always has a sequence to
// end.
void set_attr(Renderer* r, uint8_t attr) {
  int key = sgr_key(r, attr);
  if (key == r->sgr) return;
  bool first = true, all = r->sgr < 0;
  if (all) sgr_param(r, &first, 0);
  if (r->mode == RENDER_MONO) {
    static const int on[4] = {1, 4, 7, 5}, off[4] = {22, 24, 27, 25};
    for (int i = 0; i < 4; i++) {
      bool now = key & 1 << i, was = !all && (r->sgr & 1 << i);
      if (now != was && (now || !all)) sgr_param(r, &first, now ? on[i] : off[i]);
    }
  } else {
    int fg = attr & 15, bg = attr >> 4 & 7, blink = attr & 0x80;
    int old_fg = r->sgr & 15, old_bg = r->sgr >> 4 & 7, old_blink = r->sgr & 0x80;
    if (all || blink != old_blink) {
      if (blink || !all) sgr_param(r, &first, blink ? 5 : 25);
    }
    if (all || fg != old_fg) {
      if (r->mode == RENDER_TRUECOLOR)
        sgr_rgb(r, &first, 38, fg);
      else
        sgr_param(r, &first, (fg & 8 ? 90 : 30) + sgr_colour[fg & 7]);
    }
    if (all || bg != old_bg) {
      if (r->mode == RENDER_TRUECOLOR)
        sgr_rgb(r, &first, 48, bg);
      else
        sgr_param(r, &first, 40 + sgr_colour[bg]);
    }
  }
  puts_(r, "m");
  r->sgr = key;
}

// CUP counts from 1 and a missing parameter means 1: cell (0, 0) becomes ESC[H, column 0 of row 5
// ESC[6H, column 3 of row 0 ESC[1;4H.
void cursor_to(Renderer* r, int x, int y) {
  puts_(r, "\x1b[");
  if (y > 0 || x > 0) put_num(r, y + 1);
  if (x > 0) {
    puts_(r, ";");
    put_num(r, x + 1);
  }
  puts_(r, "H");
}

// Moves the terminal's cursor to cell (tx, ty) of row ty on the cheapest way the renderer
// knows: nothing, rewriting a few unchanged cells, CR, CR LF, a relative move, or CUP.
void move_to(Renderer* r, const uint8_t* page, int tx, int ty) {
  if (r->x == tx && r->y == ty) return;
  bool known = r->x >= 0 && r->y >= 0;
  // Column 80 is excluded here and in the move left: with no automatic wrap the terminal's cursor
  // is still on the last column, so a relative count from 80 would be one off. CR works from there
  // too.
  if (known && ty == r->y && r->x < SCREEN_COLS && tx > r->x) {
    int n = tx - r->x;
    size_t cuf = n == 1 ? 3 : size_t(3 + num_len(n));
    size_t cost = 0;
    // Rewriting wins when the glyphs take no more bytes than the CUF sequence and all have the
    // current SGR state. The cells passed over must already be on the screen as the page has them;
    // render_frame ensures it by drawing in reading order and placing the cursor last.
    for (int x = r->x; x < tx && cost <= cuf; x++) {
      const uint8_t* cell = page + (ty * SCREEN_COLS + x) * 2;
      if (sgr_key(r, cell[1]) != r->sgr)
        cost = cuf + 1;
      else
        cost += std::strlen(glyph(r, cell[0], cell[1]));
    }
    if (cost <= cuf) {
      for (int x = r->x; x < tx; x++) {
        const uint8_t* cell = page + (ty * SCREEN_COLS + x) * 2;
        puts_(r, glyph(r, cell[0], cell[1]));
      }
    } else if (n == 1) {
      puts_(r, "\x1b[C");
    } else {
      puts_(r, "\x1b[");
      put_num(r, n);
      puts_(r, "C");
    }
  } else if (known && tx == 0 && ty == r->y) {
    puts_(r, "\r");
  } else if (known && tx == 0 && ty == r->y + 1) {
    puts_(r, "\r\n");
  } else if (known && ty == r->y && r->x < SCREEN_COLS && r->x - tx < 8) {
    int n = r->x - tx;
    puts_(r, "\x1b[");
    if (n > 1) put_num(r, n);
    puts_(r, "D");
  } else {
    cursor_to(r, tx, ty);
  }
  r->x = tx;
  r->y = ty;
}

}  // namespace

size_t renderer_palette(const Renderer* r, char* out) {
  if (r->mode != RENDER_16) return 0;
  static const char hex[] = "0123456789abcdef";
  size_t n = 0;
  auto put_text = [&](const char* s) {
    while (*s) out[n++] = *s++;
  };
  put_text("\x1b]4");
  for (int pc = 0; pc < 16; pc++) {
    // The bright half keeps its bit: PC colour 9 is 4 + 8 = 12 in the terminal's numbering.
    int sgr = sgr_colour[pc & 7] + (pc & 8);
    uint32_t c = VGA_PALETTE[pc];
    put_text(";");
    if (sgr >= 10) out[n++] = '1';
    out[n++] = char('0' + sgr % 10);
    put_text(";rgb:");
    for (int shift = 16; shift >= 0; shift -= 8) {
      out[n++] = hex[c >> (shift + 4) & 15];
      out[n++] = hex[c >> shift & 15];
      if (shift) out[n++] = '/';
    }
  }
  put_text("\x1b\\");
  return n;
}

// Sends nothing itself. The -1 values match no real state, so the next frame states position,
// attributes, cursor shape and visibility anew.
void renderer_reset(Renderer* r, RenderMode mode) {
  r->mode = mode;
  r->valid = false;
  r->x = r->y = -1;
  r->sgr = -1;
  r->cursor_on = -1;
  r->cursor_block = -1;
  r->len = 0;
}

size_t render_frame(Renderer* r, const uint8_t* page, const RenderCursor& cursor) {
  r->len = 0;
  if (!r->valid) {
    puts_(r, "\x1b[0m\x1b[H\x1b[2J");
    r->x = r->y = 0;
    r->sgr = -1;
  }
  for (int y = 0; y < SCREEN_ROWS; y++) {
    for (int x = 0; x < SCREEN_COLS; x++) {
      int i = (y * SCREEN_COLS + x) * 2;
      if (r->valid && page[i] == r->shown[i] && page[i + 1] == r->shown[i + 1]) continue;
      // The move comes before the attribute because it may rewrite cells in the old one.
      move_to(r, page, x, y);
      set_attr(r, page[i + 1]);
      puts_(r, glyph(r, page[i], page[i + 1]));
      r->x++;
      r->shown[i] = page[i];
      r->shown[i + 1] = page[i + 1];
    }
  }
  r->valid = true;

  bool on = !cursor.hidden && cursor.col >= 0 && cursor.col < SCREEN_COLS && cursor.row >= 0 &&
            cursor.row < SCREEN_ROWS;
  if (on) {
    if (r->cursor_block != int(cursor.block)) {
      puts_(r, cursor.block ? "\x1b[1 q" : "\x1b[3 q");  // blinking, as the PC's cursor
      r->cursor_block = cursor.block;
    }
    move_to(r, page, cursor.col, cursor.row);
  }
  // Shown only after the move, so that a cursor coming back does not appear at its old place.
  if (r->cursor_on != int(on)) {
    puts_(r, on ? "\x1b[?25h" : "\x1b[?25l");
    r->cursor_on = on;
  }
  return r->len;
}
