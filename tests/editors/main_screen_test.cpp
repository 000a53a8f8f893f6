// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen as the user sees it: every row after start-up, the heading fields, the
// status rows by column and channel state with their Shift texts, the clock, and the cursor.
#include <string>

#include "channel_fixture.hpp"
#include "screen/keys.hpp"

using namespace harness;

namespace {

std::string rep(const char* cell, int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += cell;
  return s;
}
// Pads a text to the 78 cells between the side frames, making a full row of 80. The text must not
// be longer than 78, because the unsigned subtraction would wrap round to a huge count.
std::string framed(const std::string& inside) {
  return "\xBA" + inside + std::string(78 - inside.size(), ' ') + "\xBA";
}

using MainScreen = ChannelTable;

// The rows are built from their parts so that the joints can be checked: the inner frame line
// stands in column 59 of rows 1 to 3, and the clock fills columns 30 to 49 of row 23.
TEST_F(MainScreen, AfterStartUpEveryRowReadsAsTheTableSays) {
  open();
  const std::string top = "\xC9" + rep("\xCD", 58) + "\xCB" + rep("\xCD", 19) + "\xBB";
  const std::string file_row = "\xBA    HT-880U" + std::string(47, ' ') + "\xBA File:VRC38T.DAT   \xBA";
  const std::string divider = "\xCC" + rep("\xCD", 58) + "\xCA" + rep("\xCD", 19) + "\xB9";
  const std::string bottom = "\xC8" + rep("\xCD", 29) + "[ 12/22/2026 10 00 ]" + rep("\xCD", 29) + "\xBC";
  EXPECT_EQ(row(0), "  File  Model  Edit  Program  Setup                                   F1=Help   ");
  EXPECT_EQ(row(1), top);
  EXPECT_EQ(row(2), file_row);
  EXPECT_EQ(row(3), divider);
  EXPECT_EQ(row(4), framed(""));
  EXPECT_EQ(row(5), "\xBA         Ch       Frequency               ST/DST                              \xBA");
  EXPECT_EQ(row(6), "\xBA         No   Receive   Transmit   No  Dec    No  Enc    Shft                 \xBA");
  // Fifteen channels on rows 7 to 21. With no data loaded, each row holds only its number,
  // right-aligned in columns 10 and 11.
  for (int c = 0; c < 15; c++) {
    char number[4];
    snprintf(number, sizeof number, "%2d", c + 1);
    EXPECT_EQ(row(7 + c), framed(std::string(9, ' ') + number)) << "channel " << c + 1;
  }
  EXPECT_EQ(row(22), framed(""));
  EXPECT_EQ(row(23), bottom);
  EXPECT_EQ(status(), status_row("  ", "Arrows:Move  Alt:Menu  F2:Frequency List"));

  // The cursor: channel 1's number cell and its Receive cell highlighted, nothing else.
  EXPECT_EQ(attrs(10, 7, 2), HIGHLIGHT);
  EXPECT_EQ(attrs(15, 7, 9), HIGHLIGHT);
  EXPECT_EQ(attrs(24, 7, 37), BACK);
  EXPECT_EQ(attrs(10, 8, 2), BACK);
  EXPECT_EQ(attrs(0, 0, 80), BORDER);
  EXPECT_EQ(attrs(0, 24, 80), BORDER);
  EXPECT_EQ(attrs(0, 12, 80), BACK);
}

TEST_F(MainScreen, HeadingShowsModelDestinationAndTheNormalisedFileName) {
  // The model code selects the name after "HT-", and an unknown code leaves it blank. The
  // destination takes columns 12 and 13, each character in its own cell, so a missing first one
  // keeps its place as a blank. Any other extension is shown as .DAT; the ten letters without a
  // point are cut to nine before it is added, and the twelve cells read end ahead of the T.
  struct Case {
    const char* code;
    uint8_t first, second;  // destination in display order, 0 shown as a blank
    const char* file;
    const char* shown;  // columns 5..13
    const char* file_shown;
  } cases[] = {
      {"2296R", 0, 0, "VRC38T.DAT", "HT-880U  ", "VRC38T.DAT  "},
      {"4471R", 'E', '2', "RADIO1.BAK", "HT-880VE2", "RADIO1.DAT  "},
      {"8815R", 0, 'K', "LONGNAME1X", "HT-     K", "LONGNAME1.DA"},
  };
  for (const Case& k : cases) {
    reset();
    SetUp();
    // The file name belongs to the frame and not to the image, so it is set before the screen
    // opens, while the model code and destination are filled in by the callback.
    snprintf(g.frame.data_file, sizeof g.frame.data_file, "%s", k.file);
    open([k] {
      memcpy(g.model.edit + MODEL_CODE, k.code, 5);
      g.model.edit[DESTINATION_FIRST] = k.first;
      g.model.edit[DESTINATION_SECOND] = k.second;
    });
    EXPECT_EQ(text(5, 2, 9), k.shown) << k.code;
    EXPECT_EQ(text(66, 2, 12), k.file_shown) << k.file;
  }
}

// The status row of each column, for an empty and a used channel 1, with and without Shift.
TEST_F(MainScreen, StatusRowByColumnAndChannelState) {
  // The number of Right presses picks the column: 0 is Receive, 1 is Dec, 2 is Shft. Copying, the
  // signalling table and the beat shift choice need a used channel; inserting, deleting and the
  // frequency list are offered for an empty one too.
  struct Case {
    bool used;
    int rights;  // Right presses from the Receive column
    const char* normal;
    const char* shift;
  } cases[] = {
      {false, 0, "Arrows:Move  Alt:Menu  F2:Frequency List", "F9:Ins  F10:Del"},
      {false, 1, "Arrows:Move  Alt:Menu", "F9:Ins  F10:Del"},
      {false, 2, "Arrows:Move  Alt:Menu", "F9:Ins  F10:Del"},
      {true, 0, "Arrows:Move  Alt:Menu  F2:Frequency List", "F3:Copy  F9:Ins  F10:Del"},
      {true, 1, "Arrows:Move  Alt:Menu  F2:Signalling Table", "F3:Copy  F9:Ins  F10:Del"},
      {true, 2, "Arrows:Move  Alt:Menu  Space,F2:Select", "Space,F2:Select  F3:Copy  F9:Ins  F10:Del"},
  };
  for (const Case& k : cases) {
    reset();
    SetUp();
    open([k] {
      if (k.used) set_channel(0, F155, 1, 0x0670, 1, 0x0670);
    });
    for (int i = 0; i < k.rights; i++) key(KEY_RIGHT);
    EXPECT_EQ(status(), status_row("  ", k.normal)) << k.used << " " << k.rights;
    press(SHIFT_LEFT);
    EXPECT_EQ(status(), status_row("S+", k.shift)) << k.used << " " << k.rights;
    release(SHIFT_LEFT);
    // Releasing Shift must bring back the first text; a row that changed only on pressing would
    // pass the two checks above.
    EXPECT_EQ(status(), status_row("  ", k.normal)) << k.used << " " << k.rights;
  }
}

TEST_F(MainScreen, ChannelRowShowsFrequenciesNumbersCodesAndBeatShift) {
  // Tones are stored as decimal digits in tenths, so 0x0670 reads 67.0. With the top bit set the
  // value is a digital code: 0x8132 is D132N, and the next bit, as in 0xC754, makes it inverted,
  // D754I. Both 0xFFFF and 0x7FFF show blank, as do numbers of 0xFF.
  open([] {
    set_channel(0, F155, 1, 0x0670, 1, 0x0670);
    set_channel(1, F462, 27, 0x8132, 38, 0xC754);
    // The channel was set up with one frequency for both directions, so the transmit side is
    // overwritten afterwards to tell the two columns apart.
    memcpy(channel(1) + CH_TX_FREQ, F146, 4);
    channel(1)[CH_OPTIONS] = 0xFD;  // beat shift on
    set_channel(2, F146, 0xFF, 0xFFFF, 0xFF, 0x7FFF);
    set_channel(3, F155, 5, 0x2503, 12, 0x1000);
    // An erased transmit frequency leaves its nine cells blank and does not disturb the fields
    // after it.
    memset(channel(3) + CH_TX_FREQ, 0xFF, 4);
    // Numbers of a foreign image that the two-cell fields cannot hold show blank.
    set_channel(4, F155, 100, 0x0670, 0xFE, 0x0719);
  });
  EXPECT_EQ(row_text(0), "155.12500 155.12500   1   67.0   1   67.0  No ");
  EXPECT_EQ(row_text(1), "462.56250 146.52000  27  D132N  38  D754I  Yes");
  EXPECT_EQ(row_text(2), "146.52000 146.52000" + std::string(24, ' ') + "No ");
  EXPECT_EQ(row_text(3), "155.12500             5  250.3  12  100.0  No ");
  EXPECT_EQ(row_text(4), "155.12500 155.12500       67.0       71.9  No ");
  EXPECT_EQ(row_text(5), std::string(46, ' '));
}

TEST_F(MainScreen, ClockInTheBottomFrameBlinksItsSeparatorEachSecond) {
  // The time is set before opening, two seconds short of a full minute. The separator is blank at
  // 58, a colon at 59 and blank again at 00, where the minute also changes to 08.
  set_local_time({2027, 3, 4, 9, 7, 58});
  open();
  EXPECT_EQ(text(30, 23, 20), "[ 03/04/2027 09 07 ]");
  advance_ms(1000);
  EXPECT_EQ(text(30, 23, 20), "[ 03/04/2027 09:07 ]");
  advance_ms(1000);
  EXPECT_EQ(text(30, 23, 20), "[ 03/04/2027 09 08 ]");
  EXPECT_EQ(text(29, 23, 1), "\xCD");
  EXPECT_EQ(text(50, 23, 1), "\xCD");
}

TEST_F(MainScreen, CursorMovesWithoutWrapAndColumnsCycle) {
  open();
  // The steps build on each other: every key starts where the one before left the cursor. Up on
  // channel 1 and Down on channel 15 stay put, while Left and Right go round the three columns
  // that can be selected, at 15, 36 and 58.
  struct Step {
    uint16_t key;
    int channel;      // 1..15 after the key
    int highlight_x;  // first highlighted cell of the row
    int width;
  } steps[] = {
      {KEY_UP, 1, 15, 9},    {KEY_DOWN, 2, 15, 9},  {KEY_END, 15, 15, 9},  {KEY_DOWN, 15, 15, 9},
      {KEY_HOME, 1, 15, 9},  {KEY_PGDN, 15, 15, 9}, {KEY_PGUP, 1, 15, 9},  {KEY_LEFT, 1, 58, 3},
      {KEY_LEFT, 1, 36, 2},  {KEY_LEFT, 1, 15, 9},  {KEY_RIGHT, 1, 36, 2}, {KEY_RIGHT, 1, 58, 3},
      {KEY_RIGHT, 1, 15, 9}, {KEY_ENTER, 1, 36, 2}, {KEY_ENTER, 1, 58, 3},
  };
  for (const Step& s : steps) {
    key(s.key);
    int y = 6 + s.channel;
    EXPECT_EQ(g.editors.channel, s.channel - 1);
    EXPECT_EQ(attrs(s.highlight_x, y, s.width), HIGHLIGHT) << s.channel << " " << s.highlight_x;
    // Exactly one channel number is highlighted at a time, so the old one must be put back when
    // the cursor moves.
    for (int c = 1; c <= 15; c++) EXPECT_EQ(attrs(10, 6 + c, 2), c == s.channel ? HIGHLIGHT : BACK) << c;
  }
  // The Dec column highlights the decode code as well as its number.
  key(KEY_LEFT);
  EXPECT_EQ(attrs(36, 7, 2), HIGHLIGHT);
  // The two cells between the number and its code keep the background, so the highlight comes in
  // two pieces.
  EXPECT_EQ(attrs(38, 7, 2), BACK);
  EXPECT_EQ(attrs(40, 7, 5), HIGHLIGHT);
}

TEST_F(MainScreen, EnterInTheShftColumnGoesToTheNextChannelsReceiveColumn) {
  // Channel 15 has no next channel. Enter stays on it but still goes back to the Receive column.
  struct Case {
    uint16_t to_channel;  // key that brings the cursor to the channel
    int from, to;
  } cases[] = {{KEY_HOME, 1, 2}, {KEY_END, 15, 15}};
  for (const Case& k : cases) {
    reset();
    SetUp();
    open();
    keys({k.to_channel, KEY_LEFT});  // Receive to Shft
    // These two checks stop the test if the cursor did not get to its starting place, since the
    // results of Enter would then mean nothing.
    ASSERT_EQ(g.editors.column, COLUMN_SHFT);
    ASSERT_EQ(g.editors.channel, k.from - 1);
    key(KEY_ENTER);
    EXPECT_EQ(g.editors.channel, k.to - 1);
    EXPECT_EQ(g.editors.column, COLUMN_RECEIVE);
    EXPECT_EQ(attrs(15, 6 + k.to, 9), HIGHLIGHT);
    EXPECT_EQ(attrs(58, 6 + k.from, 3), BACK);
  }
}

TEST_F(MainScreen, SpaceInTheShftColumnSwitchesBeatShiftOfAUsedChannelOnly) {
  open([] { set_channel(1, F155, 1, 0x0670, 1, 0x0670); });
  // One Left from Receive wraps round to Shft. On an empty channel Space must leave the options
  // byte erased and the row blank.
  keys({KEY_LEFT, KEY_SPACE});  // channel 1 is empty
  EXPECT_EQ(channel(0)[CH_OPTIONS], 0xFF);
  EXPECT_EQ(row_text(0), std::string(46, ' '));
  keys({KEY_DOWN, KEY_SPACE});
  // Beat shift is bit 1 and works the other way round: clear means Yes, so 0xFF becomes 0xFD. With
  // just two states, counting up and counting down both switch it.
  EXPECT_EQ(channel(1)[CH_OPTIONS], 0xFD);
  EXPECT_EQ(text(58, 8, 3), "Yes");
  EXPECT_EQ(attrs(58, 8, 3), HIGHLIGHT);
  key(key_shift_f(2));
  EXPECT_EQ(channel(1)[CH_OPTIONS], 0xFF);
  EXPECT_EQ(text(58, 8, 3), "No ");
  key(key_f(2));
  EXPECT_EQ(text(58, 8, 3), "Yes");
}

TEST_F(MainScreen, AltTapReturnsToTheMainLoopAndTheCursorStays) {
  open();
  keys({KEY_DOWN, KEY_DOWN});
  tap_alt();
  EXPECT_TRUE(finished());
  EXPECT_EQ(g.screen.command, CMD_ALT_TAP);
  // On leaving, only the cell highlight is taken away. The channel number stays marked, so the
  // place in the table can still be seen.
  EXPECT_EQ(attrs(15, 9, 9), BACK);  // the Receive cell is no longer highlighted
  EXPECT_EQ(attrs(10, 9, 2), HIGHLIGHT);
}

TEST_F(MainScreen, NewDataPutsTheCursorBackOnChannelOne) {
  // The table is started once and run twice, with new_data set in between as after loading an
  // image. The first run ends with the Alt tap, and the second has to notice the flag, go to
  // channel 1 and clear it.
  start([] {
    channel_table_start();
    run_channel_table();
    g.model.new_data = 1;
    run_channel_table();
  });
  keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_RIGHT});
  tap_alt();
  // Not being finished means that the second run is waiting for keys, so the checks below see its
  // screen and not the one left by the first.
  ASSERT_FALSE(finished());
  EXPECT_EQ(g.editors.channel, 0);
  EXPECT_EQ(g.model.new_data, 0);
  EXPECT_EQ(g.editors.column, COLUMN_DEC);  // the column stays
  EXPECT_EQ(attrs(10, 10, 2), BACK);
  EXPECT_EQ(attrs(10, 7, 2), HIGHLIGHT);
}

}  // namespace
