// SPDX-License-Identifier: GPL-3.0-or-later
// Delete (Shift+F10), insert (Shift+F9) and Data Copy (Shift+F3) on an image in which every
// byte has its own value: the moved channels carry their first 15 bytes and their three
// per-channel bytes, and nothing else changes.
#include <array>
#include <string>

#include "channel_fixture.hpp"
#include "editors/channel_edit.hpp"
#include "screen/keys.hpp"

using namespace harness;

namespace {

constexpr int PER_CHANNEL[] = {CHANNEL_ENTRY_NUMBER, DECODE_NUMBER, ENCODE_NUMBER};
constexpr int EMPTY = -1;
using Map = std::array<int, 15>;  // for each channel afterwards: the channel it came from, or EMPTY
constexpr Map SAME = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};

struct ChannelMoves : ChannelTable {
  std::array<uint8_t, IMAGE_SIZE> before{};

  // Every byte its own value (none 0xFF), so every channel is used; channel 15 empty on request.
  void open_with_pattern(bool channel15_empty) {
    open([channel15_empty] {
      for (int i = 0; i < IMAGE_SIZE; i++) g.model.edit[i] = uint8_t((i * 37 + 11) % 251);
      if (channel15_empty) memset(channel(14) + CH_RX_FREQ, 0xFF, 4);
    });
    std::copy(g.model.edit, g.model.edit + IMAGE_SIZE, before.begin());
  }

  // Which channel record or per-channel byte an offset belongs to (-1 for neither), and whether
  // it is one of the bytes that move with the channel.
  static int channel_of(int offset, bool* moves) {
    *moves = false;
    if (offset >= channel_offset(0) && offset < channel_offset(15)) {
      *moves = (offset - channel_offset(0)) % 16 != 15;
      return (offset - channel_offset(0)) / 16;
    }
    for (int base : PER_CHANNEL)
      if (offset >= base && offset < base + 15) {
        *moves = true;
        return offset - base;
      }
    return -1;
  }

  // The edit data against the image before, channel by channel as the map says.
  void expect_moved(const Map& map, const char* what) {
    for (int offset = 0; offset < IMAGE_SIZE; offset++) {
      bool moves;
      int c = channel_of(offset, &moves);
      int want = before[offset];
      if (moves && map[c] == EMPTY)
        want = 0xFF;
      else if (moves)
        want = before[offset + (map[c] - c) * (offset >= channel_offset(15) ? 1 : 16)];
      EXPECT_EQ(g.model.edit[offset], want) << what << ": offset " << offset << " of channel " << c + 1;
    }
  }
};

TEST_F(ChannelMoves, DeleteAndInsert) {
  struct Case {
    const char* what;
    bool channel15_empty;
    int downs;  // the current channel - 1
    uint16_t key;
    Map map;
    int beeps;
  } cases[] = {
      {"delete channel 1",
       false,
       0,
       key_shift_f(10),
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, EMPTY},
       0},
      {"delete channel 7",
       false,
       6,
       key_shift_f(10),
       {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, EMPTY},
       0},
      {"delete channel 15",
       false,
       14,
       key_shift_f(10),
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, EMPTY},
       0},
      {"insert with channel 15 used", false, 0, key_shift_f(9), SAME, 1},
      {"insert at channel 1",
       true,
       0,
       key_shift_f(9),
       {EMPTY, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
       0},
      {"insert at channel 9",
       true,
       8,
       key_shift_f(9),
       {0, 1, 2, 3, 4, 5, 6, 7, EMPTY, 8, 9, 10, 11, 12, 13},
       0},
      {"insert at channel 15",
       true,
       14,
       key_shift_f(9),
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, EMPTY},
       0},
  };
  for (const Case& k : cases) {
    reset();
    SetUp();
    open_with_pattern(k.channel15_empty);
    for (int i = 0; i < k.downs; i++) key(KEY_DOWN);
    int beeps_before = beeps();
    key(k.key);
    expect_moved(k.map, k.what);
    EXPECT_EQ(beeps() - beeps_before, k.beeps) << k.what;
    // The screen shows the channels as they are now.
    for (int c = 0; c < 15; c++) {
      char want[CHANNEL_ROW_WIDTH + 1];
      format_channel_row(c, want);
      EXPECT_EQ(row_text(c), want) << k.what << ": channel " << c + 1;
    }
    EXPECT_EQ(g.editors.channel, k.downs) << k.what;
  }
}

struct DataCopy : ChannelMoves {
  // Data Copy from channel 3.
  void open_copy() {
    open_with_pattern(false);
    keys({KEY_DOWN, KEY_DOWN, key_shift_f(3)});
  }
  static std::string dest() { return text(59, 11, 2); }
};

TEST_F(DataCopy, DialogShowsSourceAndDestination) {
  open_copy();
  EXPECT_EQ(text(40, 8, 25), "\xC9" + std::string(23, '\xCD') + "\xBB");
  EXPECT_EQ(text(40, 9, 25), "\xBA       Data Copy       \xBA");
  EXPECT_EQ(text(40, 10, 25), "\xC7" + std::string(23, '\xC4') + "\xB6");
  EXPECT_EQ(text(40, 11, 25), "\xBA  No 3  ----> No [ 3]  \xBA");
  EXPECT_EQ(text(40, 12, 25), "\xC8" + std::string(23, '\xCD') + "\xBC");
  EXPECT_EQ(status(), status_row("  ", "Space,F2:Up  Enter:Input  Alt:Abort  Esc:Main"));
  EXPECT_EQ(attrs(41, 9, 23), WINDOW);
  EXPECT_EQ(g.screen.help_topic, 24);
  press(SHIFT_LEFT);
  EXPECT_EQ(status(), status_row("S+", "Space,F2:Down"));
  release(SHIFT_LEFT);
}

TEST_F(DataCopy, NotOfferedForAnEmptyChannel) {
  open();
  const std::string before = screen();
  key(key_shift_f(3));
  EXPECT_EQ(screen(), before);
}

TEST_F(DataCopy, CopiesToTheChosenChannelsAndStaysOpen) {
  open_copy();
  key(KEY_ENTER);  // the destination is the source: nothing to do
  expect_moved(SAME, "Enter at once");
  keys({KEY_SPACE, KEY_SPACE});
  EXPECT_EQ(dest(), " 5");
  key(KEY_ENTER);
  expect_moved({0, 1, 2, 3, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, "Space twice");
  type("12");
  key(KEY_ENTER);
  expect_moved({0, 1, 2, 3, 2, 5, 6, 7, 8, 9, 10, 2, 12, 13, 14}, "typed 12");
  EXPECT_EQ(dest(), "12");
  EXPECT_EQ(text(40, 9, 25), "\xBA       Data Copy       \xBA");
  key(KEY_ESC);
  EXPECT_EQ(text(40, 9, 25).find("Data Copy"), std::string::npos);
  char want[CHANNEL_ROW_WIDTH + 1];
  format_channel_row(2, want);
  EXPECT_EQ(row_text(4), want);
  EXPECT_EQ(row_text(11), want);
  EXPECT_FALSE(finished());
}

TEST_F(DataCopy, DestinationWrapsAndOutOfRangeNumbersComeBack) {
  open_copy();
  struct Step {
    const char* typed;  // typed before Enter; nullptr: the key alone
    uint16_t key;
    const char* shown;
    int beeps;
  } steps[] = {
      {nullptr, KEY_SPACE, " 4", 0}, {nullptr, key_shift_f(2), " 3", 0}, {"15", KEY_ENTER, "15", 0},
      {nullptr, KEY_SPACE, " 1", 0}, {nullptr, key_shift_f(2), "15", 0}, {"0", KEY_ENTER, "15", 1},
      {"16", KEY_ENTER, "15", 1},    {".", KEY_ENTER, "15", 1},  // '.' starts an empty text
  };
  for (const Step& s : steps) {
    int beeps_before = beeps();
    if (s.typed) type(s.typed);
    key(s.key);
    EXPECT_EQ(dest(), s.shown) << (s.typed ? s.typed : "") << " " << s.key;
    EXPECT_EQ(beeps() - beeps_before, s.beeps) << (s.typed ? s.typed : "") << " " << s.key;
  }
  // Only the copy to 15 happened: the refused numbers copied nothing.
  expect_moved({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 2}, "wraps");
}

TEST_F(DataCopy, ShiftSpaceCountsDown) {
  open_copy();
  press(SHIFT_LEFT);
  key(KEY_SPACE);
  key(KEY_SPACE);
  release(SHIFT_LEFT);
  EXPECT_EQ(dest(), " 1");
}

TEST_F(DataCopy, AltClosesTheDialogAndStaysOnTheMainScreen) {
  open_copy();
  tap_alt();
  EXPECT_FALSE(finished());
  EXPECT_EQ(text(40, 9, 25).find("Data Copy"), std::string::npos);
  expect_moved(SAME, "Alt");
  EXPECT_EQ(status(), status_row("  ", "Arrows:Move  Alt:Menu  F2:Frequency List"));
}

}  // namespace
