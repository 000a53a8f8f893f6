// SPDX-License-Identifier: GPL-3.0-or-later
// The RF Frequency Table editor: typed frequencies with their rounding, the steps, the clears,
// the refused texts and the cursor.
#include <cstring>
#include <functional>
#include <string>

#include "channel_fixture.hpp"
#include "editors/frequency_table.hpp"
#include "screen/keys.hpp"

using namespace harness;

namespace {

// Packed decimal digits, lowest byte first, in units of 10 Hz: read from the end the bytes give 15
// 51 30 00.
const uint8_t F155_13[4] = {0x00, 0x30, 0x51, 0x15};  // 155.13000 MHz

// Fixture for the table of 15 entries, which is shown in two halves: entries 1 to 8 on the left, 9
// to 15 on the right. The helpers take an entry's index from 0, so entry 9 on the screen is index
// 8 here.
struct FrequencyTable : ChannelTable {
  static void open(std::function<void()> prepare = {}) { over_main_screen(run_frequency_table, prepare); }
  // Places the cursor before the editor is opened. Columns 0 and 2 are the frequencies of the left
  // and right half, 1 and 3 the steps beside them; the line counts from 0 within a half.
  static void at(int column, int line) {
    g.editors.table_column = uint8_t(column);
    g.editors.table_line = uint8_t(line);
  }
  // Entry k's frequency and step cells on the screen.
  static int half_x(int k) { return k >= 8 ? 33 : 0; }
  // The right half lies 33 columns further on and starts again at row 10. Index 9, for example, is
  // read at column 46 of row 11.
  static std::string shown_frequency(int k) { return text(13 + half_x(k), 10 + k % 8, 9); }
  static std::string shown_step(int k) { return text(33 + half_x(k), 10 + k % 8, 5); }
  // Turns the stored bytes round so that they read like the number on the screen, then adds the
  // copy and the step code: 155.125 MHz at 5 kHz gives "15512500 15512500 00", and a cleared entry
  // is all F. The text needs 21 bytes with its terminator.
  static std::string stored(int k) {
    const uint8_t* p = entry(k);
    char s[32];
    snprintf(s, sizeof s, "%02X%02X%02X%02X %02X%02X%02X%02X %02X", p[3], p[2], p[1], p[0], p[7], p[6], p[5],
             p[4], p[13]);
    return s;
  }
  // The model code is five characters in the image with no terminator, so exactly five are copied.
  static void set_model(const char* code) { memcpy(g.model.edit + MODEL_CODE, code, 5); }
};

TEST_F(FrequencyTable, WindowShowsEveryEntryAndItsStep) {
  open([] {
    set_entry(0, F155, F155, 0, 0);
    set_entry(8, F462, F146, 1, 0);  // entry 9 shows its frequency, not the copy
    // Step code 7 has no name. The frequency of entry 15 is still shown, but its step cell stays
    // blank like that of an empty entry.
    set_entry(14, F146, F146, 0x07, 0);
  });
  EXPECT_EQ(text(7, 7, 68), "\xC9" + std::string(66, '\xCD') + "\xBB");
  EXPECT_EQ(text(7, 8, 68), "\xBA                       RF Frequency Table                         \xBA");
  EXPECT_EQ(text(7, 9, 68), "\xC7" + std::string(66, '\xC4') + "\xB6");
  EXPECT_EQ(text(7, 10, 68), "\xBA  1 [155.12500]MHz STEP [5.00k]    9 [462.56250]MHz STEP [6.25k]  \xBA");
  EXPECT_EQ(text(7, 11, 68), "\xBA  2 [         ]MHz STEP [     ]   10 [         ]MHz STEP [     ]  \xBA");
  EXPECT_EQ(text(7, 16, 68), "\xBA  7 [         ]MHz STEP [     ]   15 [146.52000]MHz STEP [     ]  \xBA");
  // There is no entry 16, so the right half of the last line is 35 blanks.
  EXPECT_EQ(text(7, 17, 68), "\xBA  8 [         ]MHz STEP [     ]" + std::string(35, ' ') + "\xBA");
  EXPECT_EQ(text(7, 18, 68), "\xC8" + std::string(66, '\xCD') + "\xBC");
  EXPECT_EQ(attr(8, 19), SHADOW);
  // The result -1 says that the cells do not share one attribute.
  EXPECT_EQ(attrs(8, 10, 66), -1);  // the line editor's field on entry 1
  EXPECT_EQ(cursor_x(), 13);
  EXPECT_EQ(cursor_y(), 10);
  EXPECT_EQ(status(), status_row("  ", "Arrows:Move  Enter:Input  Alt:Abort  Esc:Main"));
}

TEST_F(FrequencyTable, StepColumnHighlightAndStatusRow) {
  // An empty entry has no step to choose. Its step cell is highlighted like the others, but the
  // status row drops Space, F2 and Enter, and Shift changes nothing.
  struct Case {
    int column, line;
    bool used;
    const char* normal;
    const char* shift;
  } cases[] = {
      {1, 0, true, "Arrows:Move  Space,F2:Up  Enter:Select  Alt:Abort  Esc:Main", "Space,F2:Down"},
      {3, 6, true, "Arrows:Move  Space,F2:Up  Enter:Select  Alt:Abort  Esc:Main", "Space,F2:Down"},
      {1, 0, false, "Arrows:Move  Alt:Abort  Esc:Main", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.column) + " " + std::to_string(k.used));
    reset();
    SetUp();
    at(k.column, k.line);
    open([k] {
      if (k.used) set_entry(k.column / 2 * 8 + k.line, F155, F155, 3, 0);
    });
    int x = k.column == 1 ? 32 : 65, y = 10 + k.line;
    EXPECT_EQ(attrs(x, y, 7), HIGHLIGHT);
    EXPECT_EQ(attr(x - 1, y), WINDOW);
    // The cells on both sides must be plain, so the highlight is exactly the five characters of
    // the step and the two brackets.
    EXPECT_EQ(attr(x + 7, y), WINDOW);
    EXPECT_EQ(status(), status_row("  ", k.normal));
    press(SHIFT_LEFT);
    EXPECT_EQ(status(), k.shift[0] ? status_row("S+", k.shift) : status_row("  ", k.normal));
    release(SHIFT_LEFT);
  }
}

TEST_F(FrequencyTable, TypedFrequencyIsRoundedToTheStep) {
  // Without a step the editor picks one. 155.125 fits both the 5 and the 6.25 kHz grid, so the
  // model decides; 462.5625 is 2.5 kHz off the 5 kHz grid but exactly on the other, so 6.25 is
  // taken even for the VHF model. With a 10 kHz step 155.125 lies halfway and goes up to 155.13.
  // Outside 100 to 550 MHz the nearer limit is stored with one beep. A second point ends the
  // number.
  struct Case {
    const char* what;
    const char* model;
    uint8_t step;
    const char* typed;
    const char* shown;
    const char* step_shown;
    const char* bytes;  // frequency, its copy, step code
    int beeps;
  } cases[] = {
      {"no step, VHF model", "4471R", 0xFF, "155.125", "155.12500", "5.00k", "15512500 15512500 00", 0},
      {"no step, UHF model", "2296R", 0xFF, "155.125", "155.12500", "6.25k", "15512500 15512500 01", 0},
      {"no step, nearer the 6.25 kHz grid", "4471R", 0xFF, "462.5625", "462.56250", "6.25k",
       "46256250 46256250 01", 0},
      {"10 kHz step", "2296R", 2, "155.125", "155.13000", "10.0k", "15513000 15513000 02", 0},
      {"below the band", "2296R", 0, "90", "100.00000", "5.00k", "10000000 10000000 00", 1},
      {"above the band", "2296R", 3, "600", "550.00000", "12.5k", "55000000 55000000 03", 1},
      {"a point ends the digits", "2296R", 0, "146.52.7", "146.52000", "5.00k", "14652000 14652000 00", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    reset();
    SetUp();
    open([k] {
      set_model(k.model);
      // The entry's frequency is still empty here; only its step code is preset, and 0xFF stands
      // for none.
      entry(0)[ENTRY_STEP] = k.step;
    });
    type(k.typed);
    key(KEY_ENTER);
    EXPECT_EQ(stored(0), k.bytes);
    EXPECT_EQ(shown_frequency(0), k.shown);
    EXPECT_EQ(shown_step(0), k.step_shown);
    EXPECT_EQ(beeps(), k.beeps);
    EXPECT_EQ(g.editors.table_column, 1);  // on to the step
  }
}

TEST_F(FrequencyTable, EnterOnAStepStoresTheSelectionAndRoundsAgain) {
  // Codes 0 to 3 are 5, 6.25, 10 and 12.5 kHz, and counting wraps at both ends. A new step rounds
  // the stored frequency again: 155.13 MHz is 12410.4 steps of 12.5 kHz, so it becomes 12410
  // steps, or 155.125. On the 5 kHz grid 155.13 already fits and stays. An unset step counts up to
  // code 0.
  struct Case {
    const char* what;
    const uint8_t* f;
    uint8_t step;
    std::vector<uint16_t> keys;
    const char* selection;  // shown before Enter
    const char* bytes;
  } cases[] = {
      {"155.12500 to 12.5k", F155, 0, {KEY_SPACE, KEY_SPACE, KEY_SPACE}, "12.5k", "15512500 15512500 03"},
      {"155.13000 to 12.5k", F155_13, 2, {key_f(2)}, "12.5k", "15512500 15512500 03"},
      {"155.13000 to 5.00k", F155_13, 3, {KEY_SPACE}, "5.00k", "15513000 15513000 00"},
      {"Shift+Space counts down", F155, 0, {key_shift_f(2)}, "12.5k", "15512500 15512500 03"},
      {"an unset step goes up to 5.00k", F146, 0xFF, {KEY_SPACE}, "5.00k", "14652000 14652000 00"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    reset();
    SetUp();
    at(1, 0);
    // 0x42 goes into a byte of the entry that the editor neither shows nor changes. It has to
    // survive the storing of a new step.
    open([k] { set_entry(0, k.f, k.f, k.step, 0x42); });
    for (uint16_t c : k.keys) key(c);
    EXPECT_EQ(shown_step(0), k.selection);
    EXPECT_EQ(entry(0)[ENTRY_STEP], k.step);  // stored only by Enter
    key(KEY_ENTER);
    EXPECT_EQ(stored(0), k.bytes);
    EXPECT_EQ(entry(0)[ENTRY_CARRIED], 0x42);
    EXPECT_EQ(beeps(), 0);
    EXPECT_EQ(g.editors.table_column, 0);
    EXPECT_EQ(g.editors.table_line, 1);
  }
}

TEST_F(FrequencyTable, SelectionNotEnteredIsForgottenWhenTheCursorMoves) {
  at(1, 0);
  open([] { set_entry(0, F155, F155, 0, 0); });
  // Space changes only what is shown. Going down and up again reads the step from the image once
  // more, so the 6.25k that was not confirmed is gone and 5.00k is back.
  key(KEY_SPACE);
  EXPECT_EQ(shown_step(0), "6.25k");
  keys({KEY_DOWN, KEY_UP});
  EXPECT_EQ(shown_step(0), "5.00k");
  EXPECT_EQ(entry(0)[ENTRY_STEP], 0);
}

TEST_F(FrequencyTable, ClearedEntryLeavesTheChannelThatUsedIt) {
  struct Case {
    const char* what;
    std::function<void()> input;
  } cases[] = {
      {"the text deleted",
       [] {
         // Nine deletions, one for each character of "462.56250", leave an empty text for Enter to
         // store.
         keys({KEY_DEL, KEY_DEL, KEY_DEL, KEY_DEL, KEY_DEL, KEY_DEL, KEY_DEL, KEY_DEL, KEY_DEL, KEY_ENTER});
       }},
      {"only blanks",
       [] {
         // Two blanks are enough to clear nine characters because typing replaces the old text
         // instead of changing it cell by cell.
         keys({KEY_SPACE, KEY_SPACE, KEY_ENTER});
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    reset();
    SetUp();
    at(0, 1);
    // Channel 1 is made to look as if it had been filled from entry 2: it has the same frequency,
    // the entry's number, which counts from 1, and the step.
    open([] {
      set_entry(1, F462, F462, 1, 0x42);
      set_channel(0, F462, 1, 0x0670, 1, 0x0670);
      g.model.edit[CHANNEL_ENTRY_NUMBER] = 2;
      channel(0)[CH_RX_STEP] = 1;
    });
    k.input();
    // Clearing erases the frequency, its copy and the step code, but not the carried byte checked
    // next.
    EXPECT_EQ(stored(1), "FFFFFFFF FFFFFFFF FF");
    EXPECT_EQ(entry(1)[ENTRY_CARRIED], 0x42);
    EXPECT_EQ(shown_frequency(1), std::string(9, ' '));
    EXPECT_EQ(shown_step(1), "     ");
    // A channel holds its own frequencies. Clearing the entry must not reach through to them, nor
    // to the entry number and step noted for the channel.
    EXPECT_EQ(memcmp(channel(0), F462, 4), 0);
    EXPECT_EQ(memcmp(channel(0) + CH_TX_FREQ, F462, 4), 0);
    EXPECT_EQ(g.model.edit[CHANNEL_ENTRY_NUMBER], 2);
    EXPECT_EQ(channel(0)[CH_RX_STEP], 1);
  }
}

TEST_F(FrequencyTable, BlanksInsideAFrequencyAreRefused) {
  open([] { set_entry(0, F146, F146, 0, 0); });
  // A blank between digits is neither an empty text nor a number, so the entry is refused with a
  // message and the old frequency stays in the image.
  type("155 125");
  key(KEY_ENTER);
  EXPECT_EQ(text(21, 11, 38).find("Invalid Data. Press any key."), 5u) << screen();
  EXPECT_EQ(stored(0), "14652000 14652000 00");
  // This Enter only answers the message. Had it also counted as input, the cursor would have moved
  // on to the step column.
  key(KEY_ENTER);
  EXPECT_EQ(shown_frequency(0), "146.52000");
  EXPECT_EQ(g.editors.table_column, 0);
  EXPECT_EQ(g.editors.table_line, 0);
  EXPECT_EQ(cursor_x(), 13);
  EXPECT_EQ(cursor_y(), 10);
}

TEST_F(FrequencyTable, F2BeepsWhereThereIsNoStepToChoose) {
  // Space is missing for the frequency column because there it is a character to type. The beep
  // must come without any change to the entry or the cursor.
  struct Case {
    const char* what;
    int column;
    bool used;
    uint16_t key;
  } cases[] = {
      {"F2 on a frequency", 0, true, key_f(2)},
      {"Shift+F2 on a frequency", 0, true, key_shift_f(2)},
      {"Space on the step of an empty entry", 1, false, KEY_SPACE},
      {"F2 on the step of an empty entry", 1, false, key_f(2)},
      {"Shift+Space on the step of an empty entry", 1, false, key_shift_f(2)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    reset();
    SetUp();
    at(k.column, 0);
    open([k] {
      if (k.used) set_entry(0, F155, F155, 0, 0);
    });
    const std::string before = stored(0);
    key(k.key);
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(stored(0), before);
    EXPECT_EQ(g.editors.table_column, k.column);
  }
}

// Columns 0 and 1 hold entries 1..8 on lines 0..7, columns 2 and 3 entries 9..15 on lines 0..6.
TEST_F(FrequencyTable, CursorMoves) {
  struct Case {
    int column, line;
    uint16_t key;
    int to_column, to_line;
  } cases
      [] =
          {
              {2, 6, KEY_DOWN, 3, 0},  // from entry 15 on to the next column
              {3, 6, KEY_DOWN, 0, 0},  {0, 7, KEY_DOWN, 1, 0},  {1, 3, KEY_DOWN, 1, 4},
              {0, 0, KEY_UP, 3, 6},    {2, 0, KEY_UP, 1, 7},    {3, 0, KEY_UP, 2, 6},
              {1, 0, KEY_UP, 0, 7},    {2, 5, KEY_UP, 2, 4},    {0, 0, KEY_LEFT, 1, 7},
              {0, 4, KEY_LEFT, 3, 3},  {0, 7, KEY_LEFT, 3, 6},  {2, 2, KEY_LEFT, 1, 2},
              {3, 6, KEY_LEFT, 2, 6},  {1, 7, KEY_RIGHT, 0, 0}, {3, 6, KEY_RIGHT, 0, 7},
              {1, 2, KEY_RIGHT, 2, 2}, {0, 5, KEY_RIGHT, 1, 5}, {0, 3, KEY_ENTER, 1, 3},
              {1, 2, KEY_ENTER, 0, 3}, {1, 7, KEY_ENTER, 2, 0}, {2, 4, KEY_ENTER, 3, 4},
              {3, 6, KEY_ENTER, 0, 0},  // the step of entry 15 back to the frequency of entry 1
          };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.column) + "," + std::to_string(k.line) + " key " + std::to_string(k.key));
    reset();
    SetUp();
    at(k.column, k.line);
    open([] {
      for (int e = 0; e < ENTRY_COUNT; e++) set_entry(e, F155, F155, 0, 0);
    });
    key(k.key);
    EXPECT_EQ(g.editors.table_column, k.to_column);
    EXPECT_EQ(g.editors.table_line, k.to_line);
    int x = k.to_column >= 2 ? 33 : 0, y = 10 + k.to_line;
    // An odd column is a step and is marked by the highlight. An even one is a frequency, where
    // the text cursor stands on the first digit.
    if (k.to_column % 2) {
      EXPECT_EQ(attrs(32 + x, y, 7), HIGHLIGHT);
    } else {
      EXPECT_EQ(cursor_x(), 13 + x);
      EXPECT_EQ(cursor_y(), y);
    }
  }
}

TEST_F(FrequencyTable, CursorIsRememberedBetweenOpenings) {
  over_main_screen([] {
    run_frequency_table();
    run_frequency_table();
  });
  keys({KEY_RIGHT, KEY_RIGHT, KEY_DOWN, KEY_ESC});
  EXPECT_FALSE(finished());
  EXPECT_EQ(cursor_x(), 46);
  EXPECT_EQ(cursor_y(), 11);
  tap_alt();
  EXPECT_TRUE(finished());
}

}  // namespace
