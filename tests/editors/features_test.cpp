// SPDX-License-Identifier: GPL-3.0-or-later
// The Key Assignment and Optional Feature dialogs.
#include <cstring>
#include <functional>
#include <string>

#include "channel_fixture.hpp"
#include "editors/key_assignment.hpp"
#include "editors/optional_features.hpp"
#include "screen/keys.hpp"

using namespace harness;

namespace {

using KeyAssignment = ChannelTable;

// The stored value 2 is written by the prepare callback, so the dialog finds it when it opens and
// shows "Monitor Lock". The window takes columns 15 to 50 and rows 7 to 11. In row 10 the label
// starts at column 18, the opening bracket is at 30 and the 17 cells of the value are 31 to 47.
TEST_F(KeyAssignment, DialogShowsTheMoniKeyFunction) {
  over_main_screen(run_key_assignment, [] { g.model.edit[MONI_KEY] = 2; });
  EXPECT_EQ(text(15, 7, 36), "\xC9" + std::string(34, '\xCD') + "\xBB");
  EXPECT_EQ(text(15, 8, 36), "\xBA          Key Assignment          \xBA");
  EXPECT_EQ(text(15, 9, 36), "\xC7" + std::string(34, '\xC4') + "\xB6");
  EXPECT_EQ(text(15, 10, 36), "\xBA  Moni key  : [Monitor Lock     ] \xBA");
  EXPECT_EQ(text(15, 11, 36), "\xC8" + std::string(34, '\xCD') + "\xBC");
  EXPECT_EQ(attrs(18, 10, 8), HIGHLIGHT);
  // The highlight takes in both brackets, 19 cells from 30 to 48. The blanks and colon between
  // label and value, and the blank after the closing bracket at 49, keep the window colour.
  EXPECT_EQ(attrs(30, 10, 19), HIGHLIGHT);
  EXPECT_EQ(attrs(26, 10, 4), WINDOW);
  EXPECT_EQ(attr(49, 10), WINDOW);
  // The shadow lies one row below the bottom frame and starts one column in from the left edge, so
  // column 16 of row 12 is its first cell.
  EXPECT_EQ(attr(16, 12), SHADOW);
  EXPECT_EQ(status(), status_row("  ", "Space,F2:Select  Alt:Abort  Esc:Main"));
  press(SHIFT_LEFT);
  EXPECT_EQ(status(), status_row("S+", "Space,F2:Select"));
  release(SHIFT_LEFT);
  EXPECT_EQ(g.screen.menu_path, 12);
  EXPECT_EQ(g.screen.help_topic, 12);
}

TEST_F(KeyAssignment, SpaceAndF2CountUpShiftCountsDown) {
  // Four functions, 0 to 3, form a ring: 3 goes up to 0 and 0 goes down to 3. Opening the dialog
  // already turns an erased 0xFF into 0, which is why one Shift+F2 from there gives 3. A 7 is left
  // in the image and shown as blanks until a key counts it up, and then it becomes 0. A letter
  // changes nothing.
  struct Case {
    uint8_t stored;
    const char* shown;  // before any key
    uint8_t stored_shown;
    uint16_t key;
    uint8_t after;
    const char* shown_after;
  } cases[] = {
      {0xFF, "Off              ", 0, KEY_SPACE, 1, "Monitor Momentary"},  // erased reads as Off
      {0xFF, "Off              ", 0, key_shift_f(2), 3, "SQ Off Momentary "},
      {3, "SQ Off Momentary ", 3, key_f(2), 0, "Off              "},
      {1, "Monitor Momentary", 1, key_shift_f(2), 0, "Off              "},
      {0, "Off              ", 0, key_for_char('x'), 0, "Off              "},
      {7, "                 ", 7, KEY_SPACE, 0, "Off              "},  // no such function
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(int(k.stored));
    // The test framework calls SetUp once for a whole test, so a loop over cases has to start
    // afresh by hand. Without this pair a case would begin with the image and screen of the case
    // before it.
    reset();
    SetUp();
    over_main_screen(run_key_assignment, [k] { g.model.edit[MONI_KEY] = k.stored; });
    EXPECT_EQ(text(31, 10, 17), k.shown);
    // Read before any key is sent, so a difference from the stored value can only come from
    // opening the dialog.
    EXPECT_EQ(g.model.edit[MONI_KEY], k.stored_shown);
    key(k.key);
    EXPECT_EQ(g.model.edit[MONI_KEY], k.after);
    EXPECT_EQ(text(31, 10, 17), k.shown_after);
  }
}

TEST_F(KeyAssignment, EscAndAltPutTheScreenBack) {
  for (bool alt : {false, true}) {
    reset();
    SetUp();
    // The dialog is run twice in a row so that leaving the first one is visible: the program is
    // then not finished but waits in the second. Only the next Esc or Alt ends it.
    over_main_screen([] {
      run_key_assignment();
      run_key_assignment();
    });
    key(KEY_SPACE);
    if (alt)
      tap_alt();
    else
      key(KEY_ESC);
    // The new value is kept for both ways out. Alt leaves the dialog but does not take back a
    // change already made with Space.
    EXPECT_EQ(g.model.edit[MONI_KEY], 0);  // 3 after start-up, one up
    EXPECT_FALSE(finished());              // the second opening
    if (alt)
      tap_alt();
    else
      key(KEY_ESC);
    EXPECT_TRUE(finished());
    // Row 10 held the dialog's only field. After closing it is the row of channel 4 again, an
    // empty channel with just its number: 1 + 9 + 2 + 67 + 1 = 80 cells.
    EXPECT_EQ(row(10), "\xBA" + std::string(9, ' ') + " 4" + std::string(67, ' ') + "\xBA") << alt;
  }
}

// Fixture for the dialog with eight fields, numbered 0 to 7 from top to bottom on rows 10 to 17. A
// test that wants to begin on another field sets g.editors.feature_field after SetUp and before
// open, because the dialog opens on the field held there.
struct OptionalFeature : ChannelTable {
  static void open(std::function<void()> prepare = {}) { over_main_screen(run_optional_feature, prepare); }
  // Column 42 is the first cell after the opening bracket. Seven cells hold the longest value,
  // "Disable"; for a shorter one the text runs on over the closing bracket and what follows it.
  static std::string value(int field) { return text(42, 10 + field, 7); }
  // The two characters are given in the order in which they are displayed, so 'E', '2' is the
  // destination "E2" that locks the timer fields.
  static void set_destination(uint8_t first, uint8_t second) {
    g.model.edit[DESTINATION_FIRST] = first;
    g.model.edit[DESTINATION_SECOND] = second;
  }
};

TEST_F(OptionalFeature, DialogShowsEveryFieldWithItsHotLetter) {
  // The time out timer counts in units of 30 s, so 10 is shown as 300. In 0xF4 the bits 0, 1 and 3
  // are clear, which turns off beep tone, battery save and self-programming. Busy channel lockout
  // is not read from this byte but from lockout_flag, where 0 means Yes.
  open([] {
    uint8_t* e = g.model.edit;
    e[TOT_TIMER] = 10;
    e[TOT_REKEY] = 0xFF;  // erased: shown Off, and 0 from now on
    e[TOT_RESET] = 15;
    e[SQUELCH_LEVEL] = 4;
    e[FEATURE_BITS] = 0xF4;  // beep off, battery save off, self-programming off, bit 2 set
    g.model.lockout_flag = 0;
  });
  const char* lines[] = {
      "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
      "\xCD"
      "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB",
      "\xBA          Optional Feature          \xBA",
      "\xC7\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
      "\xC4"
      "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xB6",
      "\xBA  Time out timer (TOT) : [300]s     \xBA",
      "\xBA  tOt rekey time       : [Off]      \xBA",  // the "s" goes for Off
      "\xBA  tot rEset time       : [15 ]s     \xBA",
      "\xBA  Squelch level        : [4]        \xBA",
      "\xBA  Beep tone            : [No ]      \xBA",
      "\xBA  bAttery save         : [Disable]  \xBA",
      "\xBA  busy channel Lockout : [Yes]      \xBA",
      "\xBA  self-Programming     : [Disable]  \xBA",
      "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
      "\xCD"
      "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC",
  };
  // Twelve rows, 7 to 18: the top frame, the title, the divider, eight fields and the bottom
  // frame.
  for (int i = 0; i < 12; i++) EXPECT_EQ(text(15, 7 + i, 38), lines[i]) << "row " << 7 + i;
  EXPECT_EQ(g.model.edit[TOT_REKEY], 0);
  // The screen position of the capital letter in each label, in field order. For "busy channel
  // Lockout" the label starts at column 18 and the L is its fourteenth character, hence 31.
  const struct {
    int x, y;
  } hot[] = {{18, 10}, {19, 11}, {23, 12}, {18, 13}, {18, 14}, {19, 15}, {31, 16}, {23, 17}};
  for (int i = 1; i < 8; i++) {  // field 0 is selected: its label is highlighted over the letter
    // The high half of an attribute byte is the background, the low half the foreground. A hot
    // letter therefore keeps the window's background and changes only its own colour.
    EXPECT_EQ(attr(hot[i].x, hot[i].y), (WINDOW & 0xF0) | HOTKEY) << i;
    EXPECT_EQ(attr(hot[i].x + 1, hot[i].y), WINDOW) << i;
  }
  EXPECT_EQ(attrs(18, 10, 20), HIGHLIGHT);
  EXPECT_EQ(attr(16, 19), SHADOW);
  EXPECT_EQ(g.screen.menu_path, 121);
  EXPECT_EQ(g.screen.help_topic, 13);
}

// The highlight, help topic and status row of each field, with and without the lock of "E2".
TEST_F(OptionalFeature, SelectedFieldHighlightAndStatusRow) {
  // The characters 0x18 and 0x19 are the up and down arrows of the PC character set. Fields 0 to 3
  // take typed digits and offer Enter:Input, fields 4 to 7 only switch between choices, and a
  // locked field offers nothing but moving and leaving.
  const char* typed = "\x18,\x19:Move  Space,F2:Up  Enter:Input  Alt:Abort  Esc:Main";
  const char* chosen = "\x18,\x19:Move  Space,F2:Select  Alt:Abort  Esc:Main";
  const char* locked = "\x18,\x19:Move  Alt:Abort  Esc:Main";
  // With destination "E2" fields 0 to 2 lose their input keys, while the squelch in field 3 and
  // the switch in field 6 keep theirs. Where a value is highlighted, the width counts its
  // brackets, so "[Yes]" is 5.
  struct Case {
    bool e2;
    int field;
    int value_width;  // highlighted from column 41, 0: none
    const char* normal;
    const char* shift;
  } cases[] = {
      {false, 0, 0, typed, "Space,F2:Down"},
      {false, 2, 0, typed, "Space,F2:Down"},
      {false, 3, 0, typed, "Space,F2:Down"},
      {false, 4, 5, chosen, "Space,F2:Select"},
      {false, 5, 9, chosen, "Space,F2:Select"},
      {false, 6, 5, chosen, "Space,F2:Select"},
      {false, 7, 8, chosen, "Space,F2:Select"},
      {true, 0, 0, locked, ""},
      {true, 1, 0, locked, ""},
      {true, 2, 0, locked, ""},
      {true, 3, 0, typed, "Space,F2:Down"},
      {true, 6, 5, chosen, "Space,F2:Select"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.e2) + " field " + std::to_string(k.field));
    reset();
    SetUp();
    g.editors.feature_field = uint8_t(k.field);
    open([k] {
      if (k.e2) set_destination('E', '2');
    });
    int y = 10 + k.field;
    EXPECT_EQ(attrs(18, y, 20), HIGHLIGHT);
    if (k.value_width) {
      EXPECT_EQ(attrs(41, y, k.value_width), HIGHLIGHT);
      // The cell just after the value must be plain again, which makes the width exact and not
      // merely a minimum.
      EXPECT_EQ(attr(41 + k.value_width, y), WINDOW);
    }
    // Columns 32 to 37 are the tail of the 20-cell label. The check starts at 32 because the
    // rightmost hot letter is at 31 and its own colour would spoil the comparison for rows that
    // are not selected.
    for (int f = 0; f < 8; f++) EXPECT_EQ(attrs(32, 10 + f, 6), f == k.field ? HIGHLIGHT : WINDOW) << f;
    EXPECT_EQ(g.screen.help_topic, 13 + k.field);
    EXPECT_EQ(status(), status_row("  ", k.normal));
    press(SHIFT_LEFT);
    // An empty shift text means that holding Shift leaves the row as it is, without even the "S+"
    // mark.
    EXPECT_EQ(status(), k.shift[0] ? status_row("S+", k.shift) : status_row("  ", k.normal));
    release(SHIFT_LEFT);
  }
}

TEST_F(OptionalFeature, TypedValuesAreStoredAndClampedWithOneBeep) {
  // Seconds typed for field 0 are divided by 30 and the rest dropped: 59 gives 1, shown as 30, and
  // 29 gives 0, shown as Off. Values over the limits of 300, 60 and 15 are cut to the limit with
  // one beep; the limit itself is silent. In "9.9" the point ends the number, leaving 9. The
  // squelch field is one cell wide, so three cells from its start also show the bracket, as in "0]
  // ".
  struct Case {
    int field;
    const char* typed;
    int offset;
    uint8_t stored;
    int beeps;
    const char* shown;
  } cases[] = {
      {0, "301", TOT_TIMER, 10, 1, "300"},  {0, "999", TOT_TIMER, 10, 1, "300"},
      {0, "300", TOT_TIMER, 10, 0, "300"},  {0, "59", TOT_TIMER, 1, 0, "30 "},
      {0, "45", TOT_TIMER, 1, 0, "30 "},    {0, "29", TOT_TIMER, 0, 0, "Off"},
      {0, "9.9", TOT_TIMER, 0, 0, "Off"},   {1, "61", TOT_REKEY, 60, 1, "60 "},
      {1, "60", TOT_REKEY, 60, 0, "60 "},   {1, "7", TOT_REKEY, 7, 0, "7  "},
      {1, "0", TOT_REKEY, 0, 0, "Off"},     {2, "16", TOT_RESET, 15, 1, "15 "},
      {2, "99", TOT_RESET, 15, 1, "15 "},   {2, "5", TOT_RESET, 5, 0, "5  "},
      {3, "0", SQUELCH_LEVEL, 0, 0, "0] "}, {3, "7", SQUELCH_LEVEL, 7, 0, "7] "},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.field) + " " + k.typed);
    reset();
    SetUp();
    g.editors.feature_field = uint8_t(k.field);
    // 30 is none of the results expected for the rekey time, so a value that was never stored
    // would be noticed.
    open([] { g.model.edit[TOT_REKEY] = 30; });
    type(k.typed);
    // Typing too large a number is silent; the limit is applied when Enter is pressed.
    EXPECT_EQ(beeps(), 0);
    key(KEY_ENTER);
    EXPECT_EQ(g.model.edit[k.offset], k.stored);
    EXPECT_EQ(beeps(), k.beeps);
    EXPECT_EQ(value(k.field).substr(0, 3), k.shown);
    EXPECT_EQ(g.editors.feature_field, k.field + 1);  // Enter went on to the next field
  }
}

TEST_F(OptionalFeature, SpaceAndF2CountUpAndShiftDownWithWrap) {
  // Each number field wraps at both ends: the timer over 0 to 10, the rekey time over 0 to 60, the
  // reset time over 0 to 15, the squelch over 0 to 9. Fields 4, 5 and 7 flip bits 0, 1 and 3 of
  // one shared byte, so 0xFF becomes 0xFE, 0xFD or 0xF7 and the other bits must stay. Field 6 has
  // a test of its own.
  struct Case {
    int field;
    int offset;
    uint8_t before;
    uint16_t key;
    uint8_t after;
  } cases[] = {
      {0, TOT_TIMER, 0, key_shift_f(2), 10},  // Off down to 300 s
      {0, TOT_TIMER, 10, KEY_SPACE, 0},
      {0, TOT_TIMER, 4, key_f(2), 5},
      {1, TOT_REKEY, 60, KEY_SPACE, 0},
      {1, TOT_REKEY, 0, key_shift_f(2), 60},
      {2, TOT_RESET, 15, key_f(2), 0},
      {2, TOT_RESET, 0, key_shift_f(2), 15},
      {3, SQUELCH_LEVEL, 9, KEY_SPACE, 0},
      {3, SQUELCH_LEVEL, 0, key_shift_f(2), 9},
      {3, SQUELCH_LEVEL, 4, key_f(2), 5},
      {4, FEATURE_BITS, 0xFF, KEY_SPACE, 0xFE},
      {4, FEATURE_BITS, 0xFE, key_shift_f(2), 0xFF},
      {5, FEATURE_BITS, 0xFF, key_f(2), 0xFD},
      {7, FEATURE_BITS, 0xFF, KEY_SPACE, 0xF7},
      {7, FEATURE_BITS, 0x00, key_shift_f(2), 0x08},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.field) + " from " + std::to_string(k.before));
    reset();
    SetUp();
    g.editors.feature_field = uint8_t(k.field);
    open([k] { g.model.edit[k.offset] = k.before; });
    key(k.key);
    EXPECT_EQ(g.model.edit[k.offset], k.after);
    // Unlike Enter, counting leaves the selection where it is.
    EXPECT_EQ(g.editors.feature_field, k.field);
    EXPECT_EQ(beeps(), 0);
  }
}

TEST_F(OptionalFeature, ShiftSpaceOnOffTimerShows300AndTheSeconds) {
  open([] { g.model.edit[TOT_TIMER] = 0; });
  EXPECT_EQ(text(41, 10, 6), "[Off] ");
  // Here Shift is really held down while Space is pressed, instead of sending the Shift+F2 code.
  // It must count down just the same, from Off to 300 s, and the "s" after the bracket comes back.
  press(SHIFT_LEFT);
  key(KEY_SPACE);
  release(SHIFT_LEFT);
  EXPECT_EQ(g.model.edit[TOT_TIMER], 10);
  EXPECT_EQ(text(41, 10, 6), "[300]s");
}

TEST_F(OptionalFeature, DestinationE2LocksTheTimerFieldsButNotTheSquelch) {
  open([] {
    set_destination('E', '2');
    g.model.edit[TOT_TIMER] = 1;
    g.model.edit[TOT_REKEY] = 6;
    g.model.edit[TOT_RESET] = 6;
    g.model.edit[SQUELCH_LEVEL] = 9;
  });
  // For each locked field neither digits nor the counting keys may have an effect. Enter drops the
  // typed 12 and still goes on, so after three rounds the selection stands on the squelch, which
  // the keys below use.
  for (int field = 0; field < 3; field++) {
    type("12");
    keys({KEY_SPACE, key_f(2), key_shift_f(2), KEY_ENTER});  // Enter only moves on
    EXPECT_EQ(g.editors.feature_field, field + 1);
  }
  EXPECT_EQ(g.model.edit[TOT_TIMER], 1);
  EXPECT_EQ(g.model.edit[TOT_REKEY], 6);
  EXPECT_EQ(g.model.edit[TOT_RESET], 6);
  EXPECT_EQ(beeps(), 0);
  key(KEY_SPACE);
  EXPECT_EQ(g.model.edit[SQUELCH_LEVEL], 0);
  type("3");
  key(KEY_ENTER);
  EXPECT_EQ(g.model.edit[SQUELCH_LEVEL], 3);
}

// Only "E2" locks: the destination is read in display order.
TEST_F(OptionalFeature, OtherDestinationsDoNotLock) {
  // The two letters swapped, each letter with a wrong partner, and no destination at all. In each
  // case Space still counts the timer up.
  const uint8_t destinations[][2] = {{'2', 'E'}, {'E', ' '}, {'E', '3'}, {0, 0}};
  for (const auto& d : destinations) {
    reset();
    SetUp();
    open([d] { set_destination(d[0], d[1]); });
    key(KEY_SPACE);
    EXPECT_EQ(g.model.edit[TOT_TIMER], 3) << d[0] << d[1];  // 2 after start-up
  }
}

TEST_F(OptionalFeature, BusyChannelLockoutIsWrittenIntoEveryUsedSlot) {
  struct Case {
    const char* what;
    bool used;  // channels 1 and 3 and frequency table entry 2 used, else all empty
  } cases[] = {{"all empty", false}, {"channels 1 and 3, entry 2", true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    reset();
    SetUp();
    g.editors.feature_field = 6;
    // Declared inside the loop and filled by the callback through a reference, this copy of the
    // image serves as the expected result once the changed bytes are entered into it.
    uint8_t before[IMAGE_SIZE];
    open([&k, &before] {
      if (k.used) {
        set_channel(0, F155, 1, 0x0670, 1, 0x0670);
        set_channel(2, F146, 1, 0x0670, 1, 0x0670);
        set_entry(1, F462, F462, 1, 0);
      }
      // Written after the channels and the entry are set up, so that each slot starts with the
      // same byte. 0x5C has bit 0 clear, matching lockout_flag 0, and a mixture in the other bits
      // that would betray a write of the whole byte.
      for (int s = 0; s < SLOT_COUNT; s++) g.model.edit[slot_offset(s) + CH_OPTIONS] = 0x5C;
      g.model.lockout_flag = 0;
      memcpy(before, g.model.edit, IMAGE_SIZE);
    });
    EXPECT_EQ(text(42, 16, 3), "Yes");
    key(KEY_SPACE);
    EXPECT_EQ(g.model.lockout_flag, 1);
    EXPECT_EQ(text(42, 16, 3), "No ");
    const int used_slots[] = {0, 2, 17};
    // Only bit 0 changes, from 0x5C to 0x5D, and only in used slots: 0 and 2 are channels 1 and 3,
    // and 17 is the frequency table entry with index 1. Comparing the whole image then proves that
    // empty slots and everything else stayed as they were. With all slots empty the flag alone
    // changes.
    for (int s : used_slots) before[slot_offset(s) + CH_OPTIONS] = k.used ? 0x5D : 0x5C;
    EXPECT_EQ(memcmp(before, g.model.edit, IMAGE_SIZE), 0);
    key(KEY_SPACE);
    EXPECT_EQ(g.model.lockout_flag, 0);
    EXPECT_EQ(g.model.edit[slot_offset(2) + CH_OPTIONS], 0x5C);
  }
}

TEST_F(OptionalFeature, HotLettersSelectTheirFieldFromAnyField) {
  // The letters stand in field order, so the index of a letter is the number of its field. The
  // small "l" sent first shows that case does not matter, and starting on fields 0 to 3 shows that
  // a letter works as a hot key even where digits can be typed.
  const char letters[] = "TOESBALP";
  for (int from = 0; from < 8; from++) {
    reset();
    SetUp();
    g.editors.feature_field = uint8_t(from);
    open();
    type("l");
    EXPECT_EQ(g.editors.feature_field, 6) << "from " << from;
    EXPECT_EQ(attrs(18, 16, 20), HIGHLIGHT) << "from " << from;
    for (int to = 0; to < 8; to++) {
      type(std::string(1, letters[to]).c_str());
      EXPECT_EQ(g.editors.feature_field, to) << letters[to];
    }
  }
}

TEST_F(OptionalFeature, UpDownAndEnterWrapOverTheEightFields) {
  g.editors.feature_field = 7;
  over_main_screen([] {
    run_optional_feature();
    run_optional_feature();
  });
  key(KEY_DOWN);
  EXPECT_EQ(g.editors.feature_field, 0);
  key(KEY_UP);
  EXPECT_EQ(g.editors.feature_field, 7);
  key(KEY_ENTER);  // field 7 is not typed into: nothing stored
  EXPECT_EQ(g.editors.feature_field, 0);
  EXPECT_EQ(g.model.edit[FEATURE_BITS], 0xFF);
  // From field 0 the first Up wraps to 7 and the second goes to 6. The next opening must therefore
  // highlight row 16.
  keys({KEY_UP, KEY_UP, KEY_ESC});
  EXPECT_FALSE(finished());
  EXPECT_EQ(attrs(18, 16, 20), HIGHLIGHT);  // the second opening, on the field last used
  tap_alt();
  EXPECT_TRUE(finished());
}

}  // namespace
