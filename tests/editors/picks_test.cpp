// SPDX-License-Identifier: GPL-3.0-or-later
// The frequency pick list of the Receive column and the signalling pick of the Dec column.
#include <string>

#include "channel_fixture.hpp"
#include "screen/keys.hpp"

using namespace harness;

namespace {

// Each test opens the main screen through the inherited open(), whose argument prepares the edit
// data, then sends keys and compares screen and data. Handing over entries() fills the frequency
// table that the Receive list draws on.
struct Picks : ChannelTable {
  // Entries 1, 3 and 5 used; entry 5's copy differs from its frequency, as in a foreign image.
  static void entries() {
    set_entry(0, F146, F146, 0x00, 0xA1);
    set_entry(2, F155, F155, 0x01, 0xA3);
    // The first frequency goes to the receive side of a channel that picks the entry and the
    // second to the transmit side. The list shows the second one, so this entry appears as
    // 146.52000 although it receives on 462.56250.
    set_entry(4, F462, F146, 0x03, 0xA5);
  }
};

TEST_F(Picks, FrequencyListShowsTheUsedEntriesAndOff) {
  open(entries);
  key(key_f(2));
  EXPECT_EQ(text(20, 3, 19), "\xC9" + std::string(17, '\xCD') + "\xBB");
  EXPECT_EQ(text(20, 4, 19), "\xBA    Frequency    \xBA");
  EXPECT_EQ(text(20, 5, 19), "\xC7" + std::string(17, '\xC4') + "\xB6");
  EXPECT_EQ(text(20, 6, 19), "\xBA    146.52000    \xBA");
  EXPECT_EQ(text(20, 7, 19), "\xBA    155.12500    \xBA");
  EXPECT_EQ(text(20, 8, 19), "\xBA    146.52000    \xBA");  // entry 5 shows its copy
  EXPECT_EQ(text(20, 9, 19), "\xBA       Off       \xBA");
  EXPECT_EQ(text(20, 10, 19), "\xC8" + std::string(17, '\xCD') + "\xBC");
  EXPECT_EQ(status(), status_row("  ", "\x18,\x19,Space,F2:Move  Enter:Select  Alt:Abort  Esc:Main"));
  EXPECT_EQ(attrs(21, 4, 17), WINDOW);
  EXPECT_EQ(attrs(25, 6, 9), HIGHLIGHT);
  EXPECT_EQ(attr(21, 11), SHADOW);

  // Down and Space move down, Up and Shift+Space up; both wrap over "Off".
  struct Step {
    uint16_t key;
    int line;
  } steps[] = {{KEY_DOWN, 1},  {KEY_SPACE, 2}, {KEY_DOWN, 3},
               {KEY_SPACE, 0}, {KEY_UP, 3},    {key_shift_f(2), 2}};
  for (const Step& s : steps) {
    key(s.key);
    // Checking the other lines as well shows that the line the cursor left has lost its highlight.
    for (int line = 0; line < 4; line++)
      EXPECT_EQ(attrs(25, 6 + line, 9), line == s.line ? HIGHLIGHT : WINDOW) << s.line << " " << line;
  }
  press(SHIFT_LEFT);
  EXPECT_EQ(status(), status_row("S+", "Space,F2:Move"));
  release(SHIFT_LEFT);
}

TEST_F(Picks, PickingAnEntryGivesTheChannelItsFrequencies) {
  struct Case {
    const char* what;
    uint8_t entry_number;  // the channel's before the pick
    // Unused entries take no line in the list, so entry 5 is just two lines below entry 1.
    int downs;             // lines down from the first
    uint8_t want_number;
    const uint8_t *rx, *tx;
    // The two bytes stored with the entry, which end up in the receive and transmit step bytes of
    // the channel.
    uint8_t step, carried;
    uint8_t dec_no, enc_no;
    uint16_t dec, enc;
  } cases[] = {
      // A channel without a frequency starts with signalling entry 1 for both codes.
      {"entry 3, none before", 0xFF, 1, 3, F155, F155, 0x01, 0xA3, 1, 1, 0x0670, 0x0670},
      {"entry 5, none before", 0xFF, 2, 5, F462, F146, 0x03, 0xA5, 1, 1, 0x0670, 0x0670},
      // A channel that had an entry keeps its codes.
      {"entry 1 over entry 3", 3, 0, 1, F146, F146, 0x00, 0xA1, 7, 9, 0x0854, 0x0885},
  };
  for (const Case& k : cases) {
    reset();
    SetUp();
    open([k] {
      entries();
      set_channel(0, F462, 7, 0x0854, 9, 0x0885);
      // This has to follow set_channel, which writes the frequencies. Blanking the first 8 bytes,
      // two frequencies of 4, leaves the codes 85.4 and 88.5 in place, so a change to entry 1's
      // 67.0 can be noticed.
      memset(channel(0), 0xFF, 8);  // no frequency, but codes that are not entry 1's
      // The entry number, not the blanked frequency, separates the cases: with 0xFF the codes are
      // replaced by those of signalling entry 1, with 3 they stay.
      g.model.edit[CHANNEL_ENTRY_NUMBER] = k.entry_number;
      // Marker values in two bytes that a pick must leave as they are.
      channel(0)[CH_OPTIONS] = 0x5C;
      channel(0)[15] = 0x42;
    });
    key(key_f(2));
    for (int i = 0; i < k.downs; i++) key(KEY_DOWN);
    key(KEY_ENTER);
    const uint8_t* r = channel(0);
    EXPECT_EQ(g.model.edit[CHANNEL_ENTRY_NUMBER], k.want_number) << k.what;
    EXPECT_EQ(memcmp(r + CH_RX_FREQ, k.rx, 4), 0) << k.what;
    EXPECT_EQ(memcmp(r + CH_TX_FREQ, k.tx, 4), 0) << k.what;
    EXPECT_EQ(r[CH_RX_STEP], k.step) << k.what;
    EXPECT_EQ(r[CH_TX_STEP], k.carried) << k.what;
    EXPECT_EQ(r[CH_OPTIONS], 0x5C) << k.what;
    EXPECT_EQ(r[15], 0x42) << k.what;
    EXPECT_EQ(g.model.edit[DECODE_NUMBER], k.dec_no) << k.what;
    EXPECT_EQ(g.model.edit[ENCODE_NUMBER], k.enc_no) << k.what;
    EXPECT_EQ(load_word(r + CH_DECODE), k.dec) << k.what;
    EXPECT_EQ(load_word(r + CH_ENCODE), k.enc) << k.what;
    EXPECT_EQ(text(20, 4, 19), std::string(19, ' ')) << k.what;  // the list has closed
  }
  // The row of the last case.
  EXPECT_EQ(row_text(0), "146.52000 146.52000   7   85.4   9   88.5  Yes");
}

TEST_F(Picks, OffEmptiesTheChannelAndKeepsItsCodes) {
  open([] {
    entries();
    set_channel(0, F155, 1, 0x0670, 1, 0x0670);
    g.model.edit[CHANNEL_ENTRY_NUMBER] = 3;
    channel(0)[CH_RX_STEP] = 0x01;
    channel(0)[CH_TX_STEP] = 0xA3;
    channel(0)[CH_OPTIONS] = 0xFD;
  });
  EXPECT_EQ(row_text(0), "155.12500 155.12500   1   67.0   1   67.0  Yes");
  // Up from the first line wraps to "Off", whatever the number of entries above it.
  keys({key_f(2), KEY_UP, KEY_ENTER});
  const uint8_t* r = channel(0);
  EXPECT_EQ(g.model.edit[CHANNEL_ENTRY_NUMBER], 0xFF);
  // Both frequencies, 4 bytes each. The row is blank afterwards although the signalling numbers
  // and codes are still stored.
  for (int i = 0; i < 8; i++) EXPECT_EQ(r[i], 0xFF) << i;
  EXPECT_EQ(r[CH_RX_STEP], 0xFF);
  EXPECT_EQ(r[CH_TX_STEP], 0xFF);
  EXPECT_EQ(r[CH_OPTIONS], 0xFD);
  EXPECT_EQ(g.model.edit[DECODE_NUMBER], 1);
  EXPECT_EQ(g.model.edit[ENCODE_NUMBER], 1);
  EXPECT_EQ(load_word(r + CH_DECODE), 0x0670);
  EXPECT_EQ(load_word(r + CH_ENCODE), 0x0670);
  EXPECT_EQ(row_text(0), std::string(46, ' '));
}

TEST_F(Picks, SpaceInTheReceiveColumnDoesNotOpenTheList) {
  open(entries);
  // A copy of the screen as it was before the key; the comparison thus covers more than the area
  // where the list would appear.
  const std::string before = screen();
  key(KEY_SPACE);
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(text(20, 4, 19), std::string(19, ' '));
}

TEST_F(Picks, EscAndAltCloseTheListAndStayOnTheMainScreen) {
  for (bool alt : {false, true}) {
    reset();
    SetUp();
    open(entries);
    const std::string before = screen();
    // Moving to another line before leaving makes sure that a mere cursor move stores nothing.
    keys({key_f(2), KEY_DOWN});
    if (alt)
      tap_alt();
    else
      key(KEY_ESC);
    EXPECT_FALSE(finished()) << alt;
    EXPECT_EQ(screen(), before) << alt;
    EXPECT_EQ(g.editors.column, COLUMN_RECEIVE) << alt;
    EXPECT_EQ(g.model.edit[CHANNEL_ENTRY_NUMBER], 0xFF) << alt;
  }
}

TEST_F(Picks, SignallingTableWindowOpensOnF2OfAUsedChannelOnly) {
  struct Case {
    bool used, tx_set;
    uint16_t key;
    bool opens;
  } cases[] = {
      {true, true, key_f(2), true},
      {true, true, KEY_SPACE, false},
      {true, false, key_f(2), false},  // the transmit frequency is not set
      {false, false, key_f(2), false},
  };
  for (const Case& k : cases) {
    reset();
    SetUp();
    open([k] {
      if (k.used) set_channel(0, F155, 1, 0x0670, 1, 0x0670);
      // Clearing the transmit side after set_channel leaves a channel that has a receive frequency
      // alone, which is not enough to open the window.
      if (!k.tx_set) memset(channel(0) + CH_TX_FREQ, 0xFF, 4);
    });
    key(KEY_RIGHT);
    const std::string before = screen();
    key(k.key);
    // One comparison serves both outcomes: whether the title line is there has to equal the
    // expected flag.
    EXPECT_EQ(text(15, 8, 58) == "\xBA                    Signalling Table                    \xBA", k.opens)
        << k.used << k.tx_set << k.key;
    if (!k.opens) {
      EXPECT_EQ(screen(), before);
    }
  }
}

TEST_F(Picks, SignallingTableWindowShowsTheEntriesWithTheCursorOnTheChannelsNumber) {
  open([] {
    set_channel(0, F155, 20, 0x1318, 20, 0x1318);
    // Entries are words of two bytes, so entry 5 has index 4 and lies 8 bytes into the table;
    // 0xFFFF marks it empty.
    store_word(g.model.edit + SIGNALLING_BASE + 2 * 4, 0xFFFF);  // entry 5 empty
  });
  keys({KEY_RIGHT, key_f(2)});
  EXPECT_EQ(text(15, 7, 58), "\xC9" + std::string(56, '\xCD') + "\xBB");
  EXPECT_EQ(text(15, 9, 58), "\xC7" + std::string(56, '\xC4') + "\xB6");
  EXPECT_EQ(text(15, 10, 58), "\xBA  1[ 67.0]   9[ 91.5]  17[118.8]  25[156.7]  33[D315N]  \xBA");
  EXPECT_EQ(text(15, 14, 58), "\xBA  5[     ]  13[103.5]  21[136.5]  29[D134N]  37[D431N]  \xBA");
  EXPECT_EQ(text(15, 17, 58), "\xBA  8[ 88.5]  16[114.8]  24[151.4]  32[D346N]             \xBA");
  EXPECT_EQ(text(15, 18, 58), "\xC8" + std::string(56, '\xCD') + "\xBC");
  EXPECT_EQ(status(), status_row("  ", "Arrows:Move  Enter:Select  Alt:Abort  Esc:Main"));
  // Entry 20 (group 2, line 3): its number and its value.
  EXPECT_EQ(attrs(39, 13, 2), HIGHLIGHT);
  EXPECT_EQ(attrs(42, 13, 5), HIGHLIGHT);
  EXPECT_EQ(attrs(41, 13, 1), WINDOW);
  EXPECT_EQ(attrs(17, 10, 2), WINDOW);
}

// The cursor arithmetic: from the channel's decode number, one key, then Enter.
TEST_F(Picks, SignallingPickCursorMovesAndWraps) {
  // Down and Up run through the numbers and join 38 to 1. Left and Right go along a line and
  // continue on the neighbouring one: Left from 8 ends on 31, the last entry of the line above.
  // The lines have four or five entries, as the fifth group stops at 38, so 7 goes left to 38 but
  // 8 to 31. A stored number of 0 or 0xFF starts the cursor on entry 1.
  struct Case {
    uint8_t from;
    uint16_t key;
    int to;
  } cases[] = {
      {8, KEY_LEFT, 31}, {31, KEY_RIGHT, 8}, {1, KEY_LEFT, 32},    {32, KEY_RIGHT, 1},
      {7, KEY_LEFT, 38}, {38, KEY_RIGHT, 7}, {9, KEY_LEFT, 1},     {30, KEY_RIGHT, 38},
      {38, KEY_DOWN, 1}, {38, KEY_SPACE, 1}, {1, KEY_UP, 38},      {12, key_shift_f(2), 11},
      {20, KEY_HOME, 1}, {5, KEY_END, 38},   {0xFF, KEY_ENTER, 1}, {0, KEY_ENTER, 1},
  };
  for (const Case& k : cases) {
    reset();
    SetUp();
    // The channel gets code 0x0670 whatever its number, so the comparisons at the end prove that
    // the code comes from the table and not from what the channel held.
    open([k] { set_channel(0, F155, k.from, 0x0670, k.from, 0x0670); });
    keys({KEY_RIGHT, key_f(2)});
    // For the Enter cases no key is sent here, because the Enter further down does the picking and
    // a second one would act on the next column.
    if (k.key != KEY_ENTER) key(k.key);
    int i = k.to - 1;
    EXPECT_EQ(attrs(i / 8 * 11 + 17, i % 8 + 10, 2), HIGHLIGHT) << int(k.from) << " " << k.key;
    EXPECT_EQ(attrs(i / 8 * 11 + 20, i % 8 + 10, 5), HIGHLIGHT) << int(k.from) << " " << k.key;
    // The numbers 0 and 0xFF have no place in the window, so there is no former position to look
    // at.
    if (k.from >= 1 && k.from <= 38 && k.from != k.to) {
      // The entry the cursor left is back in the windows color.
      int o = k.from - 1;
      EXPECT_EQ(attrs(o / 8 * 11 + 17, o % 8 + 10, 2), WINDOW) << int(k.from) << " " << k.key;
      EXPECT_EQ(attrs(o / 8 * 11 + 20, o % 8 + 10, 5), WINDOW) << int(k.from) << " " << k.key;
    }
    key(KEY_ENTER);
    // A pick in the Dec column sets the encode side too, number and code alike.
    EXPECT_EQ(g.model.edit[DECODE_NUMBER], k.to) << int(k.from) << " " << k.key;
    EXPECT_EQ(g.model.edit[ENCODE_NUMBER], k.to);
    uint16_t code = load_word(g.model.edit + SIGNALLING_BASE + 2 * i);
    EXPECT_EQ(load_word(channel(0) + CH_DECODE), code);
    EXPECT_EQ(load_word(channel(0) + CH_ENCODE), code);
    EXPECT_EQ(g.editors.column, COLUMN_SHFT);  // Enter in the Dec column goes on to Shft
  }
}

TEST_F(Picks, SignallingPickResults) {
  struct Case {
    const char* what;
    uint16_t key;  // after moving from entry 7 to entry 5
    // An empty entry can be picked: the channel takes number 5 and the code 0xFFFF on both sides,
    // and the code on its row turns blank. The decode and encode values differ beforehand so that
    // Esc can be seen to keep them apart.
    uint8_t dec_no, enc_no;
    uint16_t dec, enc;
    bool shows;  // the row shows the codes
  } cases[] = {
      {"an empty entry", KEY_ENTER, 5, 5, 0xFFFF, 0xFFFF, false},
      // Leaving without a pick keeps both codes, also an encode code that differs.
      {"Esc", KEY_ESC, 7, 9, 0x0854, 0x0885, true},
  };
  for (const Case& k : cases) {
    reset();
    SetUp();
    open([] {
      set_channel(0, F155, 7, 0x0854, 9, 0x0885);
      store_word(g.model.edit + SIGNALLING_BASE + 2 * 4, 0xFFFF);
    });
    keys({KEY_RIGHT, key_f(2), KEY_UP, KEY_UP, k.key});
    EXPECT_EQ(text(15, 8, 58).find("Signalling Table"), std::string::npos) << k.what;
    EXPECT_EQ(g.model.edit[DECODE_NUMBER], k.dec_no) << k.what;
    EXPECT_EQ(g.model.edit[ENCODE_NUMBER], k.enc_no) << k.what;
    EXPECT_EQ(load_word(channel(0) + CH_DECODE), k.dec) << k.what;
    EXPECT_EQ(load_word(channel(0) + CH_ENCODE), k.enc) << k.what;
    // Column 40 is where the decode code stands on the first channel's row.
    EXPECT_EQ(text(40, 7, 5), k.shows ? " 85.4" : "     ") << k.what;
  }
}

TEST_F(Picks, AltInTheSignallingPickDoesNotOpenTheMenus) {
  open([] { set_channel(0, F155, 7, 0x0854, 9, 0x0885); });
  keys({KEY_RIGHT, key_f(2), KEY_DOWN});
  tap_alt();
  // The tap is used up by closing the window: the main screen goes on running, with the Dec column
  // still selected and the cursor's move to entry 8 dropped.
  EXPECT_FALSE(finished());
  EXPECT_EQ(g.model.edit[DECODE_NUMBER], 7);
  EXPECT_EQ(g.model.edit[ENCODE_NUMBER], 9);
  EXPECT_EQ(load_word(channel(0) + CH_ENCODE), 0x0885);
  EXPECT_EQ(text(15, 8, 58).find("Signalling Table"), std::string::npos);
  EXPECT_EQ(g.editors.column, COLUMN_DEC);
  EXPECT_EQ(attrs(36, 7, 2), HIGHLIGHT);
}

}  // namespace
