// SPDX-License-Identifier: GPL-3.0-or-later
// The memory map editor as the user meets it: the grid read off the screen, typing, moving,
// scrolling, and what reaches the edit data.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/data_file.hpp"
#include "core/state.hpp"
#include "host/video.hpp"
#include "link/memory_map.hpp"
#include "menus/menus.hpp"
#include "model/layout.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "support/harness.hpp"

using namespace harness;

namespace {

// Colours of distinct values, so each role can be told on the screen.
constexpr uint8_t BACK = 0x17, INPUT = 0x1E, HIGHLIGHT = 0x4F, BORDER = 0x1B, MENU = 0x70, MESSAGE = 0x4E,
                  WINDOW = 0x3F, HELP = 0x30, HOTKEY = 0x0E, SHADOW = 0x08;

constexpr int TOP = 6, BOTTOM = 21;  // screen rows of the highest and the lowest grid row

struct MemoryMap : Fixture {
  void SetUp() override {
    Fixture::SetUp();
    const uint8_t colours[COLOUR_SLOTS] = {BACK,    INPUT,  HIGHLIGHT, BORDER, MENU,
                                           MESSAGE, WINDOW, HELP,      HOTKEY, SHADOW};
    std::memcpy(g.setup.attr, colours, COLOUR_SLOTS);
    for (int a = 0; a < IMAGE_SIZE; a++) g.model.edit[a] = pattern(a);
    std::memset(g.model.image, 0, IMAGE_SIZE);  // stale: the editor starts from the edit data
  }
  // A byte for each address that differs from block to block.
  static uint8_t pattern(int a) { return uint8_t(a ^ (a >> 8) * 0x55); }

  // The editor over a screen of dots, as the Program menu runs it.
  static void open() {
    start([] {
      save_layer(0);
      fill_chars(0, '.');
      fill_attrs(0, BACK);
      show_layer(0);
      memory_map();
    });
  }

  static std::string address() { return text(11, 4, 5); }
  // The grid row of addresses r * 16 .. r * 16 + 15 as it must read from column 12, for bytes.
  static std::string row_text(int r, const uint8_t* bytes) {
    char t[8];
    std::snprintf(t, sizeof t, "%02X_ \xB3", r);
    std::string s = t;
    for (int k = 0; k < 16; k++) {
      std::snprintf(t, sizeof t, " %02X", bytes[r * 16 + k]);
      s += t;
    }
    return s;
  }
  static std::string grid(int y) { return text(12, y, 53); }
  // The row number shown at the left of a grid row.
  static int row_shown(int y) { return int(std::stoul(text(12, y, 2), nullptr, 16)); }
  // The address whose byte stands in the input data color, -1 unless exactly one does.
  static int cursor() {
    int found = -1, count = 0;
    for (int y = TOP; y <= BOTTOM; y++) {
      for (int k = 0; k < 16; k++) {
        if (attr(18 + 3 * k, y) != INPUT) continue;
        EXPECT_EQ(attr(19 + 3 * k, y), INPUT);
        found = row_shown(y) * 16 + k;
        count++;
      }
    }
    return count == 1 ? found : -1;
  }
  // The lowest address on the screen at the bottom left, the rows above it in ascending order.
  static void expect_rows_from(int base) {
    for (int i = 0; i < 16; i++)
      EXPECT_EQ(grid(BOTTOM - i), row_text(base / 16 + i, g.model.image)) << "row " << BOTTOM - i;
  }
  // From address 0 to the address, by Up and Right.
  static void go(int to) {
    for (int i = 0; i < to / 16; i++) key(KEY_UP);
    for (int i = 0; i < to % 16; i++) key(KEY_RIGHT);
    ASSERT_EQ(cursor(), to);
  }
  // A character of our own in the grid, written straight to the page: a scroll carries it along
  // with its row, a full redraw wipes it out.
  static void mark(int x, int y) { video_page()[(y * 80 + x) * 2] = '*'; }
  static int marked_row(int x) {
    for (int y = TOP; y <= BOTTOM; y++)
      if (ch(x, y) == '*') return y;
    return -1;
  }
};

TEST_F(MemoryMap, ShowsTheEditDataInTheWindowWithTheCursorOnAddressZero) {
  open();
  const std::string inner(57, '\xCD');
  EXPECT_EQ(text(10, 1, 59), "\xC9" + inner + "\xBB");
  EXPECT_EQ(text(10, 2, 59), "\xBA                      Memory Map                         \xBA");
  EXPECT_EQ(text(10, 3, 59), "\xC7" + std::string(57, '\xC4') + "\xB6");
  EXPECT_EQ(text(10, 4, 59), "\xBA[000]  _0 _1 _2 _3 _4 _5 _6 _7 _8 _9 _A _B _C _D _E _F   \xBA");
  EXPECT_EQ(text(10, 5, 59), "\xBA     \xDA" + std::string(49, '\xC4') + "\xC2\xC4\xB6");
  EXPECT_EQ(text(10, TOP, 59), "\xBA 0F_ \xB3 F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF \xB3\x1E\xBA");
  EXPECT_EQ(text(10, BOTTOM, 59), "\xBA 00_ \xB3 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \xB3 \xBA");
  EXPECT_EQ(text(10, 22, 59), "\xC8\xCD\xCD\xCD\xCD\xCD\xCF" + std::string(49, '\xCD') + "\xCF\xCD\xBC");
  expect_rows_from(0);
  EXPECT_EQ(std::memcmp(g.model.image, g.model.edit, IMAGE_SIZE), 0);  // packed on entry
  EXPECT_EQ(cursor(), 0);
  EXPECT_EQ(attr(21, BOTTOM), WINDOW);
  EXPECT_EQ(attr(10, 1), WINDOW);
  EXPECT_EQ(attr(68, 22), WINDOW);
  // The shadow along the right and the bottom edge; the screen behind stays around it.
  for (int y = 2; y <= 23; y++) EXPECT_EQ(attr(69, y), SHADOW) << "row " << y;
  for (int x = 11; x <= 69; x++) EXPECT_EQ(attr(x, 23), SHADOW) << "column " << x;
  EXPECT_EQ(ch(9, 10), '.');
  EXPECT_EQ(ch(70, 10), '.');
  EXPECT_EQ(text(2, 24, 45), "Arrows:Move  Enter:Input  Alt:Abort  Esc:Main");
}

TEST_F(MemoryMap, DigitsShiftInFromTheRightAndEnterStoresAndMovesOn) {
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {
      {"1", "B1"},     {"12", "12"}, {"123", "23"}, {"fe", "FE"},  // letters count in either case
      {"7g. z", "B7"},                                             // no hexadecimal digit: nothing changes
      {"", "AB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    SetUp();
    g.model.edit[0] = 0xAB;
    open();
    type(c.typed);
    EXPECT_EQ(text(18, BOTTOM, 2), c.shown);
    EXPECT_EQ(attr(18, BOTTOM), INPUT);
    EXPECT_EQ(g.model.image[0], 0xAB);  // not stored before Enter
    stop();
  }

  SetUp();
  g.model.edit[0] = 0xAB;
  open();
  type("1");
  EXPECT_EQ(text(18, BOTTOM, 2), "B1");
  type("2");
  EXPECT_EQ(text(18, BOTTOM, 2), "12");
  type("3");
  EXPECT_EQ(text(18, BOTTOM, 2), "23");
  key(KEY_ENTER);
  EXPECT_EQ(g.model.image[0], 0x23);
  EXPECT_EQ(text(18, BOTTOM, 2), "23");
  EXPECT_EQ(attr(18, BOTTOM), WINDOW);
  EXPECT_EQ(address(), "[001]");
  EXPECT_EQ(cursor(), 1);
  EXPECT_EQ(text(21, BOTTOM, 2), "01");
  // Enter on a byte not typed over stores it as it is and moves on too.
  key(KEY_ENTER);
  EXPECT_EQ(cursor(), 2);
  EXPECT_EQ(g.model.image[1], 0x01);
}

TEST_F(MemoryMap, AMoveDropsTheDigitsTypedSinceEnter) {
  g.model.edit[0] = 0xAB;
  open();
  type("12");
  key(KEY_RIGHT);
  EXPECT_EQ(text(18, BOTTOM, 2), "AB");
  EXPECT_EQ(attr(18, BOTTOM), WINDOW);
  key(KEY_LEFT);
  EXPECT_EQ(text(18, BOTTOM, 2), "AB");  // the working byte starts again from the image
  EXPECT_EQ(g.model.image[0], 0xAB);
  key(KEY_ESC);
  ASSERT_TRUE(finished());
  EXPECT_EQ(g.model.edit[0], 0xAB);
}

TEST_F(MemoryMap, EachKeyMovesTheCursorByItsRule) {
  const struct {
    const char* name;
    std::vector<uint16_t> keys;
    int cursor;
  } cases[] = {
      {"Right", {KEY_RIGHT, KEY_RIGHT}, 0x002},
      {"Left at 0", {KEY_LEFT}, 0x000},
      {"Left", {KEY_RIGHT, KEY_LEFT}, 0x000},
      {"Up", {KEY_UP}, 0x010},
      {"Down", {KEY_UP, KEY_RIGHT, KEY_DOWN}, 0x001},
      {"Down below 16", {KEY_RIGHT, KEY_DOWN}, 0x001},
      {"End", {KEY_END}, 0x3FF},
      {"Left from the end", {KEY_END, KEY_LEFT}, 0x3FE},
      {"Down from the end", {KEY_END, KEY_DOWN}, 0x3EF},
      {"Home", {KEY_END, KEY_HOME}, 0x000},
      {"PgUp", {KEY_RIGHT, KEY_PGUP}, 0x100},
      {"PgUp to the last block", {KEY_PGUP, KEY_PGUP, KEY_PGUP}, 0x300},
      {"PgUp in the last block", {KEY_PGUP, KEY_PGUP, KEY_PGUP, KEY_PGUP}, 0x300},
      {"PgDn", {KEY_END, KEY_PGDN}, 0x200},
      {"PgDn to the first block", {KEY_PGUP, KEY_RIGHT, KEY_PGDN}, 0x000},
      {"PgDn in the first block", {KEY_UP, KEY_PGDN}, 0x010},
      {"Enter", {KEY_ENTER, KEY_ENTER}, 0x002},
      {"Enter at the end", {KEY_END, KEY_ENTER}, 0x3FF},
      {"a letter", {key_for_char('x'), key_for_char('k')}, 0x000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    open();
    for (uint16_t k : c.keys) key(k);
    char field[8];
    std::snprintf(field, sizeof field, "[%03X]", c.cursor);
    EXPECT_EQ(address(), field);
    EXPECT_EQ(cursor(), c.cursor) << screen();
    stop();
  }
}

TEST_F(MemoryMap, MovesPastTheEndsChangeNothing) {
  const struct {
    const char* name;
    int at;
    uint16_t key;
  } cases[] = {
      {"Up at 0x3F5", 0x3F5, KEY_UP},
      {"Down at 0x00F", 0x00F, KEY_DOWN},
      {"Right at 0x3FF", 0x3FF, KEY_RIGHT},
      {"Left at 0x000", 0x000, KEY_LEFT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    open();
    if (c.at > 0x3F0) {
      key(KEY_END);
      for (int a = 0x3FF; a > c.at; a--) key(KEY_LEFT);
    } else {
      go(c.at);
    }
    ASSERT_EQ(cursor(), c.at);
    std::string before = screen();
    key(c.key);
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(cursor(), c.at);
    stop();
  }
}

TEST_F(MemoryMap, ARowJustOutsideTheWindowScrollsTheGridByOneRow) {
  open();
  go(0x0FF);
  expect_rows_from(0);
  mark(15, 7);
  key(KEY_RIGHT);  // 0x100: the new row on top, the others one screen row down
  EXPECT_EQ(address(), "[100]");
  EXPECT_EQ(cursor(), 0x100);
  EXPECT_EQ(grid(TOP), row_text(0x10, g.model.image));
  EXPECT_EQ(row_shown(BOTTOM), 0x01);
  EXPECT_EQ(marked_row(15), 8);
  // Back down to 0x010 the page stays; one more Down brings row 0 in at the bottom.
  for (int i = 0; i < 15; i++) key(KEY_DOWN);
  EXPECT_EQ(cursor(), 0x010);
  EXPECT_EQ(marked_row(15), 8);
  key(KEY_DOWN);
  EXPECT_EQ(cursor(), 0x000);
  EXPECT_EQ(marked_row(15), 7);
  EXPECT_EQ(grid(BOTTOM), row_text(0x00, g.model.image));
  EXPECT_EQ(row_shown(TOP), 0x0F);
}

TEST_F(MemoryMap, HomeFromTheEndRedrawsTheGridInFull) {
  open();
  key(KEY_END);
  expect_rows_from(0x300);
  EXPECT_EQ(cursor(), 0x3FF);
  mark(15, 10);
  key(KEY_HOME);
  EXPECT_EQ(marked_row(15), -1);
  expect_rows_from(0);
  EXPECT_EQ(text(12, BOTTOM, 3), "00_");
  EXPECT_EQ(cursor(), 0);
  EXPECT_EQ(text(18, BOTTOM, 2), "00");
}

TEST_F(MemoryMap, PgUpShowsTheNextBlockWholeByAFullRedraw) {
  open();
  key(KEY_PGUP);
  key(KEY_PGUP);
  for (int i = 0; i < 10; i++) key(KEY_UP);
  for (int i = 0; i < 7; i++) key(KEY_RIGHT);
  ASSERT_EQ(cursor(), 0x2A7);
  expect_rows_from(0x200);
  mark(15, 10);
  key(KEY_PGUP);  // the next row lies just above the window, yet the grid is redrawn
  EXPECT_EQ(address(), "[300]");
  EXPECT_EQ(cursor(), 0x300);
  expect_rows_from(0x300);
  EXPECT_EQ(marked_row(15), -1);
}

TEST_F(MemoryMap, PgUpInTheLastBlockDoesNothing) {
  open();
  go(0x305);  // Up scrolls row by row: the window shows 0x210..0x30F
  expect_rows_from(0x210);
  std::string before = screen();
  key(KEY_PGUP);
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(cursor(), 0x305);
}

TEST_F(MemoryMap, ScrollMarksShowWhereMoreRowsLie) {
  const struct {
    const char* name;
    std::vector<uint16_t> keys;
    char top, bottom;  // column 67 of rows 6 and 21
  } cases[] = {
      {"at the start", {}, '\x1E', ' '},
      {"in the first page", {KEY_UP, KEY_UP}, '\x1E', ' '},
      {"second block", {KEY_PGUP}, '\x1E', '\x1F'},
      {"last block", {KEY_PGUP, KEY_PGUP, KEY_PGUP}, ' ', '\x1F'},
      {"at the end", {KEY_END}, ' ', '\x1F'},
      {"one row down from the last page", {KEY_END, KEY_PGDN, KEY_PGUP, KEY_DOWN}, '\x1E', '\x1F'},
      {"Home from the end", {KEY_END, KEY_HOME}, '\x1E', ' '},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    open();
    for (uint16_t k : c.keys) key(k);
    EXPECT_EQ(ch(67, TOP), c.top) << screen();
    EXPECT_EQ(ch(67, BOTTOM), c.bottom) << screen();
    for (int y = TOP + 1; y < BOTTOM; y++) EXPECT_EQ(ch(67, y), ' ') << "row " << y;
    stop();
  }
  // Scrolled up one row from the first page: rows lie above and below.
  SetUp();
  open();
  go(0x100);
  EXPECT_EQ(row_shown(BOTTOM), 0x01);
  EXPECT_EQ(ch(67, TOP), '\x1E');
  EXPECT_EQ(ch(67, BOTTOM), '\x1F');
}

TEST_F(MemoryMap, LeavingPutsTheStoredBytesIntoTheEditData) {
  for (uint16_t leave : {KEY_ESC, uint16_t(0)}) {
    SCOPED_TRACE(leave ? "Esc" : "Alt");
    SetUp();
    // Channel 1 is the first used slot: its option byte feeds the two mirror flags.
    open();
    key(KEY_UP);
    for (int i = 0; i < CH_OPTIONS; i++) key(KEY_RIGHT);
    type("05");
    key(KEY_ENTER);
    key(KEY_END);
    type("5a");
    key(KEY_ENTER);
    type("77");  // typed but not stored
    if (leave)
      key(leave);
    else
      tap_alt();
    ASSERT_TRUE(finished());
    EXPECT_EQ(g.screen.command, leave ? CMD_ESC : CMD_ALT_TAP);
    EXPECT_EQ(g.model.edit[0x01C], 0x05);
    EXPECT_EQ(g.model.edit[0x3FF], 0x5A);
    EXPECT_EQ(g.model.lockout_flag, 1);
    EXPECT_EQ(g.model.spare_flag, 1);
    for (int a = 0; a < IMAGE_SIZE; a++) {
      if (a == 0x01C || a == 0x3FF) continue;
      ASSERT_EQ(g.model.edit[a], pattern(a)) << a;
    }
  }
}

TEST_F(MemoryMap, ASaveByF4MeanwhileKeepsTheStoredByte) {
  std::strcpy(g.frame.data_path, "A:\\VRC38T\\DATA");
  std::strcpy(g.frame.data_file, "VRC38T.DAT");
  std::string dir = drive_path('A') + "/VRC38T/DATA";
  std::filesystem::create_directories(dir);
  open();
  type("c3");
  key(KEY_ENTER);
  key(key_f(4));
  ASSERT_NE(screen().find("Save file name : VRC38T.DAT"), std::string::npos) << screen();
  key(KEY_ENTER);
  std::string saved = read_host_file(dir + "/VRC38T.DAT");
  ASSERT_EQ(saved.size(), size_t(DATA_FILE_SIZE));
  EXPECT_EQ(uint8_t(saved[DATA_HEADER_SIZE]), 0xC3);
  EXPECT_EQ(address(), "[001]");
  EXPECT_EQ(text(18, BOTTOM, 2), "C3");
  key(KEY_ESC);
  ASSERT_TRUE(finished());
  EXPECT_EQ(g.model.edit[0], 0xC3);
}

TEST_F(MemoryMap, TheProgramMenuRunsItInMemoryMapMode) {
  g.frame.memmap_mode = 1;
  g.menus.current = 3;  // Program
  start([] {
    save_layer(0);
    fill_chars(0, '.');
    fill_attrs(0, BACK);
    draw_menu_bar(0);
    show_layer(0);
    save_layer(0);
    run_menu_bar();
    show_layer(0);
  });
  type("m");
  ASSERT_NE(row(2).find("Memory Map"), std::string::npos) << screen();
  EXPECT_EQ(g.screen.menu_path, 13);
  EXPECT_EQ(g.screen.help_topic, 1000);
  type("42");
  key(KEY_ENTER);
  tap_alt();  // back to the pull-down
  EXPECT_FALSE(finished());
  EXPECT_EQ(row(2).find("Memory Map"), std::string::npos) << screen();
  EXPECT_NE(row(5).find("Memory map"), std::string::npos) << screen();
  EXPECT_EQ(g.model.edit[0], 0x42);
  type("m");
  ASSERT_NE(row(2).find("Memory Map"), std::string::npos) << screen();
  EXPECT_EQ(text(18, BOTTOM, 2), "42");
  key(KEY_ESC);  // and Esc closes the menus
  ASSERT_TRUE(finished());
  EXPECT_EQ(g.screen.command, CMD_ESC);
}

}  // namespace
