// SPDX-License-Identifier: GPL-3.0-or-later
// The memory map editor: the 1024 bytes of the radio image on a grid of 16 rows of 16 bytes,
// addresses growing upwards, and byte entry in hexadecimal. It never talks to the radio.
#include "link/memory_map.hpp"

#include <cstdint>
#include <cstdio>

#include "core/state.hpp"
#include "model/image.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "screen/layer_numbers.hpp"

constexpr int MAP_LAYER = LAYER_TABLE;
constexpr int MAP_X = 10, MAP_Y = 1, MAP_WIDTH = 59, MAP_HEIGHT = 22;
constexpr int RULE_X = 16, RULE_WIDTH = 51;    // the grid's inner frame, columns 16..66
constexpr int GRID_X = 12;                     // where a grid row's text starts
constexpr int GRID_TEXT = 53;                  // "%02X_ │" and the 16 bytes: columns 12..64
constexpr int GRID_TOP = 6, GRID_BOTTOM = 21;  // screen rows of the highest and the lowest grid row
constexpr int ROW_BYTES = 16, GRID_ROWS = 16;
constexpr int GRID_BYTES = ROW_BYTES * GRID_ROWS;  // 256 bytes in the window
constexpr int BYTE_X = 18;                         // byte k of a row stands at column 18 + 3k
constexpr int ADDRESS_X = 11, ADDRESS_Y = 4;
constexpr int MARK_X = 67;
constexpr int LAST_ADDRESS = IMAGE_SIZE - 1;
constexpr int TOP_BASE = IMAGE_SIZE - GRID_BYTES;  // the page base that shows the last row on top
constexpr int FORCE_REDRAW = IMAGE_SIZE;           // a page base above every cursor address

// The grid row of addresses r * 16 .. r * 16 + 15.
static void format_grid_row(int r, char* text, int size) {
  const uint8_t* b = g.model.image + r * ROW_BYTES;
  snprintf(text, size_t(size),
           "%02X_ \xB3 %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X", r,
           b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
           b[15]);
}

// Where the byte at an address stands on the screen, for the page base now.
static int byte_x(int address) { return BYTE_X + 3 * (address % ROW_BYTES); }
static int byte_y(int address) { return GRID_BOTTOM - (address - g.link.map_base) / ROW_BYTES; }

static void draw_window(int n) {
  uint8_t attr = g.setup.attr[COLOUR_WINDOW];
  draw_box(n, MAP_X, MAP_Y, MAP_WIDTH, MAP_HEIGHT, attr);
  put_text(n, MAP_X, 2, "\xBA                      Memory Map                         \xBA");
  put_line(n, MAP_X, 3, MAP_WIDTH, BOX_TEE);
  put_text(n, MAP_X, 4, "\xBA       _0 _1 _2 _3 _4 _5 _6 _7 _8 _9 _A _B _C _D _E _F   \xBA");
  put_line(n, RULE_X, 5, RULE_WIDTH, "\xDA\xC4\xC2");  // ┌─┬
  put_text(n, RULE_X + RULE_WIDTH, 5, "\xC4\xB6");     // ─╢
  for (int y = GRID_TOP; y <= GRID_BOTTOM; y++) {
    put_text(n, RULE_X, y, "\xB3");
    put_text(n, RULE_X + RULE_WIDTH - 1, y, "\xB3");
  }
  put_line(n, RULE_X, MAP_Y + MAP_HEIGHT - 1, RULE_WIDTH, "\xCF\xCD\xCF");  // ╧═╧
  draw_shadow(n, MAP_X, MAP_Y, MAP_WIDTH, MAP_HEIGHT);
  put_status_row(n, "Arrows:Move  Enter:Input  Alt:Abort  Esc:Main", "");
}

static void draw_grid(int n) {
  char text[64];
  for (int i = 0; i < GRID_ROWS; i++) {
    int address = g.link.map_base + i * ROW_BYTES;
    format_grid_row(address / ROW_BYTES, text, sizeof text);
    put_text(n, GRID_X, byte_y(address), text);
  }
}

// Up triangle on the top row while higher rows lie above the window, down triangle on the
// bottom row while lower rows lie below it.
static void put_scroll_marks(int n) {
  const LinkState& m = g.link;
  bool up = true, down = true;
  if (m.map_cursor < ROW_BYTES || m.map_base == 0)
    down = false;
  else if (m.map_cursor > LAST_ADDRESS - ROW_BYTES || m.map_base == TOP_BASE)
    up = false;
  put_text(n, MARK_X, GRID_TOP, up ? "\x1E" : " ");
  put_text(n, MARK_X, GRID_BOTTOM, down ? "\x1F" : " ");
}

// Brings the cursor's row into the window: a row just below or just above it scrolls the grid
// by one row, a row further away redraws it in full. Then the address field and the marks.
static void place_page() {
  LinkState& m = g.link;
  int d = m.map_cursor - m.map_base;
  int row_start = m.map_cursor & ~(ROW_BYTES - 1);
  char text[64];
  save_layer(MAP_LAYER);
  if (d < 0) {
    m.map_base = uint16_t(row_start);
    if (d >= -ROW_BYTES) {
      format_grid_row(row_start / ROW_BYTES, text, sizeof text);
      scroll_up_line(MAP_LAYER, GRID_X, GRID_TOP, GRID_X + GRID_TEXT - 1, GRID_BOTTOM, text);
    } else {
      draw_grid(MAP_LAYER);
    }
  } else if (d >= GRID_BYTES) {
    m.map_base = uint16_t(row_start - (GRID_BYTES - ROW_BYTES));
    if (d < GRID_BYTES + ROW_BYTES) {
      format_grid_row(row_start / ROW_BYTES, text, sizeof text);
      scroll_down_line(MAP_LAYER, GRID_X, GRID_TOP, GRID_X + GRID_TEXT - 1, GRID_BOTTOM, text);
    } else {
      draw_grid(MAP_LAYER);
    }
  }
  snprintf(text, sizeof text, "[%03X]", m.map_cursor);
  put_text(MAP_LAYER, ADDRESS_X, ADDRESS_Y, text);
  put_scroll_marks(MAP_LAYER);
  show_layer(MAP_LAYER);
}

static void put_cursor_byte(uint8_t value, uint8_t attr) {
  char text[8];
  snprintf(text, sizeof text, "%02X", value);
  save_layer(MAP_LAYER);
  put_coloured_text(MAP_LAYER, byte_x(g.link.map_cursor), byte_y(g.link.map_cursor), attr, text);
  show_layer(MAP_LAYER);
}

static int hex_digit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

static bool ends_byte_entry(int16_t command) {
  return command == CMD_ENTER || command == CMD_ESC || command == CMD_ALT_TAP ||
         (command >= CMD_UP && command <= CMD_END);
}

// Typing over the byte at the cursor: each hexadecimal digit comes in at the right of the working
// byte. Enter stores it; a move, Esc or Alt drops it.
static void enter_byte() {
  LinkState& m = g.link;
  m.map_byte = g.model.image[m.map_cursor];
  for (;;) {
    put_cursor_byte(m.map_byte, g.setup.attr[COLOUR_INPUT]);
    read_key();
    if (g.screen.command == CMD_ENTER) {
      // Into the edit data too, so that a save or print run by a hot key meanwhile (which packs
      // the edit data into the image) neither loses the byte nor leaves it out.
      g.model.image[m.map_cursor] = m.map_byte;
      g.model.edit[m.map_cursor] = m.map_byte;
    }
    if (ends_byte_entry(g.screen.command)) {
      put_cursor_byte(g.model.image[m.map_cursor], g.setup.attr[COLOUR_WINDOW]);
      return;
    }
    int digit = hex_digit(g.screen.key_char);
    if (digit >= 0) m.map_byte = uint8_t(m.map_byte * 16 + digit);
  }
}

static void move_cursor(int16_t command) {
  LinkState& m = g.link;
  uint16_t& a = m.map_cursor;
  switch (command) {
    case CMD_ENTER:
    case CMD_RIGHT:
      if (a != LAST_ADDRESS) a++;
      break;
    case CMD_LEFT:
      if (a != 0) a--;
      break;
    case CMD_UP:
      if (a <= LAST_ADDRESS - ROW_BYTES) a += ROW_BYTES;
      break;
    case CMD_DOWN:
      if (a >= ROW_BYTES) a -= ROW_BYTES;
      break;
    case CMD_PGUP:
      // The next block's first row comes in at the bottom, by a full redraw.
      if (a < TOP_BASE) {
        m.map_base = FORCE_REDRAW;
        a = uint16_t((a / GRID_BYTES + 1) * GRID_BYTES);
      }
      break;
    case CMD_PGDN:
      if (a >= GRID_BYTES) a = uint16_t((a / GRID_BYTES - 1) * GRID_BYTES);
      break;
    case CMD_HOME: a = 0; break;
    case CMD_END: a = LAST_ADDRESS; break;
    default: break;
  }
}

void memory_map() {
  LinkState& m = g.link;
  pack_image();
  m.map_cursor = 0;
  m.map_base = 0;
  save_layer(MAP_LAYER);
  draw_window(MAP_LAYER);
  draw_grid(MAP_LAYER);
  show_layer(MAP_LAYER);
  for (;;) {
    place_page();
    enter_byte();
    if (g.screen.command == CMD_ESC || g.screen.command == CMD_ALT_TAP) break;
    move_cursor(g.screen.command);
  }
  unpack_image();
}
