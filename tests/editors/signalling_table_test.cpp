// SPDX-License-Identifier: GPL-3.0-or-later
// The Signalling Table editor: typing and picking codes, the channels that follow an entry,
// the refused texts and the cursor.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "channel_fixture.hpp"
#include "editors/signalling_table.hpp"
#include "screen/keys.hpp"

using namespace harness;

namespace {

// Opens the editor over the main screen, so tests can look at the window, the edit data and the
// main screen on layer 0 together. The helpers count entries from 1 as the window does, whereas
// g.editors.signalling_cursor counts from 0.
struct SignallingTable : ChannelTable {
  static void open(std::function<void()> prepare = {}) { over_main_screen(run_signalling_table, prepare); }
  static uint16_t entry_code(int n) { return load_word(g.model.edit + SIGNALLING_BASE + 2 * (n - 1)); }
  // Slots count from 0 and hold the channels first, then the frequency table, whose entry 2 is
  // slot 17. The codes follow 8 bytes of frequencies: which is 0 for decode and 1 for encode.
  static uint16_t slot_code(int s, int which) {
    return load_word(g.model.edit + slot_offset(s) + 8 + 2 * which);
  }
  // Eight entries to a group, groups 11 columns apart. Entry 20 gives 19 / 8 * 11 + 17 = 39, with
  // its value at 42 and its row at 19 % 8 + 10 = 13.
  static int number_x(int n) { return (n - 1) / 8 * 11 + 17; }
  static int value_x(int n) { return (n - 1) / 8 * 11 + 20; }
  static int entry_y(int n) { return (n - 1) % 8 + 10; }
  // The entry whose number is highlighted, 0 when none or more than one.
  static int cursor_entry() {
    int found = 0;
    for (int n = 1; n <= SIGNALLING_COUNT; n++) {
      if (attrs(number_x(n), entry_y(n), 2) != HIGHLIGHT) continue;
      // A second highlighted number means the old one was not repainted, so the result is 0, which
      // no entry has.
      if (found) return 0;
      found = n;
    }
    return found;
  }
  static bool window_open() {
    return text(15, 8, 58) == "\xBA                    Signalling Table                    \xBA";
  }
};

TEST_F(SignallingTable, WindowShowsTheEntriesAndTheCursorOnTheNumber) {
  open([] { store_word(g.model.edit + SIGNALLING_BASE + 2 * 4, 0xFFFF); });
  EXPECT_EQ(text(15, 7, 58), "\xC9" + std::string(56, '\xCD') + "\xBB");
  EXPECT_EQ(text(15, 10, 58), "\xBA  1[ 67.0]   9[ 91.5]  17[118.8]  25[156.7]  33[D315N]  \xBA");
  EXPECT_EQ(text(15, 14, 58), "\xBA  5[     ]  13[103.5]  21[136.5]  29[D134N]  37[D431N]  \xBA");
  EXPECT_EQ(text(15, 16, 58), "\xBA  7[ 85.4]  15[110.9]  23[146.2]  31[D311N]             \xBA");
  EXPECT_EQ(text(15, 18, 58), "\xC8" + std::string(56, '\xCD') + "\xBC");
  EXPECT_EQ(cursor_entry(), 1);
  // The bracket between number and value keeps the window colour.
  EXPECT_EQ(attr(value_x(1) - 1, 10), WINDOW);
  EXPECT_EQ(status(), status_row("  ", "Arrows:Move  Enter:Input  Alt:Abort  Esc:Main  F2:ST/DST List"));
  EXPECT_EQ(g.screen.menu_path, 12);
}

TEST_F(SignallingTable, ChangedEntryRewritesEveryUserAndTheMainScreenAtOnce) {
  open([] {
    set_channel(0, F155, 1, 0x0670, 1, 0x0670);
    set_channel(2, F146, 1, 0x0670, 2, 0x0719);
    // Frequency table entries 2 and 5 (slots 17, 20) carry signalling numbers too.
    g.model.edit[DECODE_NUMBER + 17] = 1;
    g.model.edit[ENCODE_NUMBER + 17] = 5;
    // Both sides of this slot refer to entry 1 and must change, while slot 17 refers to it on the
    // decode side alone.
    g.model.edit[DECODE_NUMBER + 20] = 1;
    g.model.edit[ENCODE_NUMBER + 20] = 1;
  });
  EXPECT_EQ(layer_text(0, 40, 7, 5), " 67.0");
  // The code holds tenths as decimal digits, so 100 is stored as 0x1000, that is 100.0.
  type("100");
  key(KEY_ENTER);
  EXPECT_EQ(entry_code(1), 0x1000);
  // Channels without a frequency are rewritten too, since they carry number 1 as well. The encode
  // side of channel 2 uses entry 2 and keeps 71.9.
  for (int c = 0; c < CHANNEL_COUNT; c++) {
    EXPECT_EQ(slot_code(c, 0), 0x1000) << c;
    EXPECT_EQ(slot_code(c, 1), c == 2 ? 0x0719 : 0x1000) << c;
  }
  EXPECT_EQ(slot_code(17, 0), 0x1000);
  // Entry 5 does hold a code, so 0xFFFF here shows that slots are not refreshed for entries other
  // than the changed one.
  EXPECT_EQ(slot_code(17, 1), 0xFFFF);  // number 5: untouched
  EXPECT_EQ(slot_code(20, 0), 0x1000);
  EXPECT_EQ(slot_code(20, 1), 0x1000);
  // The main screen behind the menus already shows it; empty channels stay blank.
  EXPECT_EQ(layer_text(0, 15, 7, 46), "155.12500 155.12500   1  100.0   1  100.0  No ");
  EXPECT_EQ(layer_text(0, 15, 9, 46), "146.52000 146.52000   1  100.0   2   71.9  No ");
  EXPECT_EQ(layer_text(0, 15, 8, 46), std::string(46, ' '));
  EXPECT_EQ(cursor_entry(), 2);
  EXPECT_EQ(text(value_x(1), 10, 5), "100.0");
  EXPECT_EQ(attrs(value_x(1), 10, 5), WINDOW);
  key(KEY_ESC);
  ASSERT_TRUE(finished());
  // Read again after closing, to show that the row drawn behind the menus is what remains on the
  // screen.
  EXPECT_EQ(row_text(0), "155.12500 155.12500   1  100.0   1  100.0  No ");
}

TEST_F(SignallingTable, ClearedEntryEmptiesTheCodesThatUseIt) {
  struct Case {
    const char* what;
    std::function<void()> input;
  } cases[] = {
      {"five blanks",
       [] {
         keys({KEY_SPACE, KEY_SPACE, KEY_SPACE, KEY_SPACE, KEY_SPACE, KEY_ENTER});
       }},
      {"the text deleted",
       [] {
         keys({KEY_DEL, KEY_DEL, KEY_DEL, KEY_DEL, KEY_DEL, KEY_ENTER});
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    reset();
    SetUp();
    // Index 4 is entry 5. It is set before open(), so the editor starts there.
    g.editors.signalling_cursor = 4;
    open([] { set_channel(1, F462, 5, 0x0797, 5, 0x0797); });
    k.input();
    EXPECT_EQ(entry_code(5), 0xFFFF);
    EXPECT_EQ(slot_code(1, 0), 0xFFFF);
    EXPECT_EQ(slot_code(1, 1), 0xFFFF);
    EXPECT_EQ(text(value_x(5), entry_y(5), 5), "     ");
    // The channel goes on referring to entry 5: its number stays on the row and just the two codes
    // are blank.
    EXPECT_EQ(layer_text(0, 15, 8, 46), "462.56250 462.56250   5          5         No ");
    EXPECT_EQ(cursor_entry(), 6);
  }
}

// Texts typed into entry 3 and Enter: stored, left as they were, or refused.
TEST_F(SignallingTable, TypedTexts) {
  struct Case {
    const char* typed;
    bool refused;  // "Invalid Data. Press any key."
    // The code expected afterwards; 0x0744 means the entry is unchanged. Values out of range are
    // brought to the nearest limit with one beep, 300 to 250.3 and 1 to 67.0, while 99.96 is
    // rounded to 100.0 silently. D codes have 0x8000 added for N and 0xC000 for I, and a missing
    // letter counts as N. An incomplete D12 is dropped without a message.
    uint16_t code;
    int beeps;
  } cases[] = {
      {"6 7", true, 0x0744, 2},    {"71.9 ", true, 0x0744, 2},  {"D0 7", true, 0x0744, 2},
      {" 71.9", false, 0x0719, 0},  // a leading blank is accepted
      {"D023", false, 0x8023, 0},  {"D754I", false, 0xC754, 0}, {"D12", false, 0x0744, 0},  // no third digit
      {"300", false, 0x2503, 1},   {"1", false, 0x0670, 1},     {"99.96", false, 0x1000, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    reset();
    SetUp();
    g.editors.signalling_cursor = 2;
    open([] { set_channel(0, F155, 3, 0x0744, 3, 0x0744); });
    type(k.typed);
    key(KEY_ENTER);
    EXPECT_EQ(entry_code(3), k.code);
    EXPECT_EQ(beeps(), k.beeps);
    if (k.refused) {
      EXPECT_EQ(text(21, 11, 38).find("Invalid Data. Press any key."), 5u) << screen();
      // This Enter answers the message and does not reach the editor, so the cursor is still on
      // entry 3 and the refused text has given way to the old value.
      key(KEY_ENTER);
      EXPECT_TRUE(window_open());
      EXPECT_EQ(cursor_entry(), 3);  // on the same entry, as it was
      EXPECT_EQ(text(value_x(3), entry_y(3), 5), " 74.4");
    } else {
      // Enter goes on to the next entry even when the typed text left the code as it was.
      EXPECT_EQ(cursor_entry(), 4);
      EXPECT_EQ(slot_code(0, 0), k.code);  // the channel follows, also with the unchanged code
    }
  }
}

TEST_F(SignallingTable, CursorMovesAndWraps) {
  struct Case {
    // Sideways moves run on into the neighbouring line as in the pick window of the Dec column: 31
    // goes right to 8. Home and Shift+F2 differ from that window, where they move the cursor; here
    // it stays on 12.
    int from;
    uint16_t key;
    int to;
  } cases[] = {
      {31, KEY_RIGHT, 8}, {32, KEY_RIGHT, 1}, {1, KEY_LEFT, 32},        {8, KEY_LEFT, 31},
      {7, KEY_LEFT, 38},  {38, KEY_RIGHT, 7}, {30, KEY_RIGHT, 38},      {9, KEY_LEFT, 1},
      {1, KEY_UP, 38},    {38, KEY_DOWN, 1},  {12, KEY_UP, 11},         {12, KEY_DOWN, 13},
      {38, KEY_ENTER, 1}, {12, KEY_HOME, 12}, {12, key_shift_f(2), 12},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.from) + " key " + std::to_string(k.key));
    reset();
    SetUp();
    g.editors.signalling_cursor = uint8_t(k.from - 1);
    open();
    EXPECT_EQ(cursor_entry(), k.from);
    key(k.key);
    EXPECT_EQ(cursor_entry(), k.to);
    EXPECT_EQ(g.editors.signalling_cursor, k.to - 1);
    // The line editor's field has moved with the cursor.
    EXPECT_EQ(cursor_x(), value_x(k.to));
    EXPECT_EQ(cursor_y(), entry_y(k.to));
    // When the key did not move the cursor, the value still belongs to the current entry and its
    // colour is not checked.
    if (k.to != k.from) {
      EXPECT_EQ(attrs(value_x(k.from), entry_y(k.from), 5), WINDOW);
    }
  }
}

TEST_F(SignallingTable, PickListFillsTheEntry) {
  struct Case {
    const char* what;
    // Keys sent while the list is open, starting from its first row, " 67.0", D023N, D023I. Left
    // wraps to the third column and Down goes one row on, which gives D025I. The End case lands on
    // a blank cell, which leaves the entry as it was instead of emptying it.
    std::vector<uint16_t> in_list;  // none: a tap of Alt
    uint16_t code;
    const char* shown;
  } cases[] = {
      {"D023N", {KEY_RIGHT, KEY_ENTER}, 0x8023, "D023N"},
      {"D025I", {KEY_LEFT, KEY_DOWN, KEY_ENTER}, 0xC025, "D025I"},
      {"71.9", {KEY_SPACE, KEY_ENTER}, 0x0719, " 71.9"},
      {"a blank cell changes nothing", {KEY_END, KEY_ENTER}, 0x0744, " 74.4"},
      {"Alt keeps the text", {}, 0x0744, " 74.4"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    reset();
    SetUp();
    g.editors.signalling_cursor = 2;
    open([] { set_channel(0, F155, 3, 0x0744, 3, 0x0744); });
    key(key_f(2));
    ASSERT_EQ(text(59, 5, 19), "\xBA      ST/DST     \xBA");
    EXPECT_EQ(attrs(value_x(3), entry_y(3), 5), HIGHLIGHT);  // the value under the list's cursor
    for (uint16_t c : k.in_list) key(c);
    if (k.in_list.empty()) tap_alt();
    EXPECT_FALSE(finished());
    EXPECT_TRUE(window_open());
    EXPECT_NE(text(59, 5, 19), "\xBA      ST/DST     \xBA");
    EXPECT_EQ(entry_code(3), k.code);
    EXPECT_EQ(slot_code(0, 1), k.code);
    // A pick stays on the entry, unlike Enter after typing, which moves to the next one.
    EXPECT_EQ(cursor_entry(), 3);
    EXPECT_EQ(text(value_x(3), entry_y(3), 5), k.shown);
    // Column 51 of the main screen shows the encode code, so this checks the redraw behind the
    // window as well as the stored value.
    EXPECT_EQ(layer_text(0, 51, 7, 5), k.shown);
  }
}

TEST_F(SignallingTable, SpaceStartsATextAndDoesNotOpenThePickList) {
  open();
  key(KEY_SPACE);
  EXPECT_NE(text(59, 5, 19), "\xBA      ST/DST     \xBA");
  // The first key typed replaces the old value, so a single Space leaves the field blank. The 77
  // typed next follows that blank and is stored as 77.0.
  EXPECT_EQ(text(value_x(1), 10, 5), "     ");
  type("77");
  key(KEY_ENTER);
  EXPECT_EQ(entry_code(1), 0x0770);
}

TEST_F(SignallingTable, EscInThePickListClosesTheEditorToo) {
  open();
  // One Esc ends both the list and the editor, while a tap of Alt in the list closes the list
  // alone.
  keys({key_f(2), KEY_DOWN, KEY_ESC});
  EXPECT_TRUE(finished());
  EXPECT_EQ(g.screen.command, CMD_ESC);
  EXPECT_EQ(entry_code(1), 0x0670);
}

TEST_F(SignallingTable, CursorIsRememberedBetweenOpenings) {
  // Two runs in a row: the Esc below ends the first and the second opens directly, so finished()
  // is still false. Right takes the cursor from 1 to 9 and Down to 10, which is where the second
  // run starts.
  over_main_screen([] {
    run_signalling_table();
    run_signalling_table();
  });
  keys({KEY_RIGHT, KEY_DOWN, KEY_ESC});
  EXPECT_FALSE(finished());
  EXPECT_EQ(cursor_entry(), 10);
  tap_alt();
  EXPECT_TRUE(finished());
}

}  // namespace
