// SPDX-License-Identifier: GPL-3.0-or-later
// The ST/DST pick list window, driven by keys through the headless harness.
#include <cstring>
#include <string>
#include <vector>

#include "core/state.hpp"
#include "editors/pick_list.hpp"
#include "model/tone.hpp"
#include "screen/keys.hpp"
#include "support/harness.hpp"

namespace {

using namespace harness;

// Four different attribute values, put into the setup colours below, so that the attribute of a
// screen position alone tells which part of the window it belongs to.
constexpr uint8_t WINDOW = 0x1F, HIGHLIGHT = 0x70, BORDER = 0x30, SHADOW = 0x08;
// First screen column of the three cells on a window line. A cell is five characters wide and a
// separator follows it, so the cells start six apart, with separators at 65 and 71.
const int cell_x[3] = {60, 66, 72};

// Runs pick_tone_code inside start() while the test body sends the keys. The members carry the
// outcome out of that call: text is both its input and its output, and result and command are
// filled in once it returns, so they mean something only after finished() is true.
struct PickListTest : Fixture {
  char text[TONE_TEXT_SIZE] = "ABCDE";
  // Neither of the values the tests expect from a finished pick: 0 for a picked cell, 1 for
  // leaving without one.
  int result = -1;
  int16_t command = CMD_NONE;

  void SetUp() override {
    Fixture::SetUp();
    // The colours go in before start(), because the window is drawn with them as soon as the pick
    // runs.
    g.setup.attr[COLOUR_WINDOW] = WINDOW;
    g.setup.attr[COLOUR_HIGHLIGHT] = HIGHLIGHT;
    g.setup.attr[COLOUR_BORDER] = BORDER;
    g.setup.attr[COLOUR_SHADOW] = SHADOW;
    start([this] {
      // A recognisable text, so that a test can see the status row of the caller put back after
      // the window has closed.
      std::snprintf(g.screen.status_text, sizeof g.screen.status_text, "caller's row");
      result = pick_tone_code(text);
      command = g.screen.command;
    });
  }

  // The pick table row shown on a window line, as the screen has it.
  std::string line(int l) { return text_at(60, 7 + l, 17); }
  // The member text hides the harness function of the same name, hence the qualified call.
  std::string text_at(int x, int y, int n) { return harness::text(x, y, n); }

  // Where the highlight is: column * 10 + line, or -1 unless it covers exactly one cell.
  int cursor() {
    int found = -1, cells = 0;
    for (int l = 0; l < 10; l++)
      for (int x = 60; x < 77; x++) cells += attr(x, 7 + l) == HIGHLIGHT;
    for (int l = 0; l < 10; l++)
      for (int c = 0; c < 3; c++) {
        bool all = true;
        for (int i = 0; i < 5; i++) all = all && attr(cell_x[c] + i, 7 + l) == HIGHLIGHT;
        if (all) found = c * 10 + l;
      }
    return cells == 5 ? found : -1;
  }

  // The window shows rows top..top+9 of the pick table.
  void expect_view(int top) {
    for (int l = 0; l < 10; l++) {
      std::string want = std::string(pick_cell(top + l, 0)) + "\xB3" + pick_cell(top + l, 1) + "\xB3" +
                         pick_cell(top + l, 2);
      EXPECT_EQ(line(l), want) << "line " << l << " for first row " << top;
      for (int x = 60; x < 77; x++) {
        // Highlighted positions are passed over here, since cursor() judges whether they form one
        // proper cell.
        if (attr(x, 7 + l) != HIGHLIGHT) {
          ASSERT_EQ(attr(x, 7 + l), WINDOW) << x << "," << 7 + l;
        }
      }
    }
  }
};

TEST_F(PickListTest, OpensAtTheFirstRowWithItsFrameAndStatusRow) {
  EXPECT_FALSE(finished());
  EXPECT_EQ(text_at(59, 4, 19), "\xC9" + std::string(17, '\xCD') + "\xBB");
  EXPECT_EQ(text_at(59, 5, 19), "\xBA      ST/DST     \xBA");
  EXPECT_EQ(text_at(59, 6, 19),
            "\xC7\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xB6");
  EXPECT_EQ(text_at(59, 17, 19),
            "\xC8\xCD\xCD\xCD\xCD\xCD\xCF\xCD\xCD\xCD\xCD\xCD\xCF\xCD\xCD\xCD\xCD\xCD\xBC");
  // The literal is split after each separator because a hex escape takes in as many hex digits as
  // follow it: the D and digits of the next code would become part of \xB3.
  EXPECT_EQ(line(0),
            " 67.0\xB3"
            "D023N\xB3"
            "D023I");
  EXPECT_EQ(text_at(59, 7, 1), "\xBA");
  EXPECT_EQ(text_at(77, 16, 1), "\xBA");
  expect_view(0);
  EXPECT_EQ(cursor(), 0);
  EXPECT_EQ(attr(59, 4), WINDOW);
  // The window covers columns 59 to 77 and rows 4 to 17, so its shadow lies in column 78 and row
  // 18.
  EXPECT_EQ(attr(78, 5), SHADOW);
  EXPECT_EQ(attr(60, 18), SHADOW);
  EXPECT_EQ(row(24), "  Arrows,Space,F2:Move  Enter:Select  Alt:Abort  Esc:Main" + std::string(23, ' '));
  EXPECT_EQ(attr(40, 24), BORDER);
  press(SHIFT_LEFT);
  EXPECT_EQ(row(24).substr(0, 15), "S+Space,F2:Move");
  release(SHIFT_LEFT);
  EXPECT_EQ(row(24).substr(0, 22), "  Arrows,Space,F2:Move");
  expect_view(0);
  EXPECT_EQ(cursor(), 0);
}

TEST_F(PickListTest, PageKeysHomeAndEnd) {
  struct Step {
    uint16_t key;
    int top, cursor;
  };
  // The steps build on one another. The last possible first row is 73, as the table ends at row 82
  // and ten rows are shown; PgDn from 70 therefore stops at 73, while PgUp from there goes a full
  // ten back to 63. F7 and F8 page like PgDn and PgUp, and paging down puts the cursor on the top
  // line.
  const Step steps[] = {
      {KEY_DOWN, 0, 1},   {KEY_DOWN, 0, 2},  {KEY_PGDN, 10, 0}, {KEY_DOWN, 10, 1}, {KEY_PGDN, 20, 0},
      {key_f(7), 30, 0},  {KEY_PGDN, 40, 0}, {KEY_PGDN, 50, 0}, {KEY_PGDN, 60, 0}, {KEY_PGDN, 70, 0},
      {KEY_PGDN, 73, 0},  {KEY_PGDN, 73, 0}, {KEY_PGUP, 63, 0}, {key_f(8), 53, 0}, {KEY_HOME, 0, 0},
      {KEY_PGUP, 0, 0},   {KEY_END, 73, 9},  {KEY_PGUP, 63, 0}, {KEY_END, 73, 9},  {KEY_DOWN, 73, 9},
      {KEY_SPACE, 73, 9}, {KEY_UP, 73, 8},   {KEY_HOME, 0, 0},  {KEY_UP, 0, 0},    {key_shift_f(2), 0, 0},
      {KEY_PGDN, 10, 0},  {KEY_PGUP, 0, 0},  {KEY_END, 73, 9},
  };
  for (const Step& s : steps) {
    key(s.key);
    SCOPED_TRACE(testing::Message() << "key " << std::hex << s.key);
    expect_view(s.top);
    EXPECT_EQ(cursor(), s.cursor);
  }
  EXPECT_FALSE(finished());
}

TEST_F(PickListTest, LeftAndRightWrapOverTheThreeColumns) {
  const std::pair<uint16_t, int> steps[] = {
      {KEY_LEFT, 20}, {KEY_LEFT, 10}, {KEY_LEFT, 0}, {KEY_RIGHT, 10}, {KEY_RIGHT, 20}, {KEY_RIGHT, 0},
  };
  for (auto [k, want] : steps) {
    key(k);
    EXPECT_EQ(cursor(), want);
  }
  // At the bottom of the table a sideways move changes the column and leaves line and view alone.
  key(KEY_END);
  key(KEY_RIGHT);
  EXPECT_EQ(cursor(), 19);
  expect_view(73);
}

// Down on the last line and Up on the first scroll the view by one row.
TEST_F(PickListTest, OneRowScrolling) {
  // Nine steps reach the last line without scrolling; the tenth is the first to move the view.
  for (int i = 0; i < 9; i++) key(KEY_DOWN);
  expect_view(0);
  EXPECT_EQ(cursor(), 9);
  key(KEY_DOWN);
  expect_view(1);
  EXPECT_EQ(cursor(), 9);
  key(KEY_RIGHT);
  key(KEY_SPACE);
  expect_view(2);
  EXPECT_EQ(cursor(), 19);
  EXPECT_EQ(line(9),
            "100.0\xB3"
            "D072N\xB3"
            "D072I");
  // The way back is the same: nine steps cross the window and the next one scrolls.
  for (int i = 0; i < 9; i++) key(KEY_UP);
  expect_view(2);
  EXPECT_EQ(cursor(), 10);
  key(KEY_UP);
  expect_view(1);
  EXPECT_EQ(cursor(), 10);
  key(key_shift_f(2));
  expect_view(0);
  EXPECT_EQ(cursor(), 10);
  key(KEY_UP);
  expect_view(0);
  EXPECT_EQ(cursor(), 10);
  // Scrolling down to the very end, one row at a time, and no further.
  key(KEY_PGDN);
  key(KEY_PGDN);
  // Two pages give first row 20 and nine steps bring the cursor to the last line, so 53 more steps
  // scroll to 20 + 53 = 73.
  for (int i = 0; i < 9; i++) key(KEY_DOWN);
  expect_view(20);
  for (int i = 0; i < 53; i++) key(KEY_DOWN);
  expect_view(73);
  EXPECT_EQ(cursor(), 19);
  key(KEY_DOWN);
  expect_view(73);
  EXPECT_EQ(cursor(), 19);
  EXPECT_EQ(line(9),
            "     \xB3"
            "D754N\xB3"
            "D754I");
}

// Enter gives the cell under the cursor; a blank cell of the ST column gives five blanks.
TEST_F(PickListTest, EnterGivesTheCellUnderTheCursor) {
  struct Case {
    std::vector<uint16_t> moves;
    const char* text;
  } cases[] = {
      {{KEY_DOWN, KEY_DOWN}, " 74.4"},
      {{KEY_PGDN, KEY_DOWN, KEY_DOWN, KEY_LEFT}, "D073I"},  // row 12
      {{KEY_END}, "     "},
      {{KEY_END, KEY_RIGHT}, "D754N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The pick still running works on text, so it is ended before text and result get their
    // starting values for the next one.
    stop();
    std::strcpy(text, "ABCDE");
    result = -1;
    SetUp();
    for (uint16_t k : c.moves) key(k);
    key(KEY_ENTER);
    ASSERT_TRUE(finished());
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(command, CMD_ENTER);
  }
}

// Esc and Alt close the window, put the screen back and leave the text alone.
TEST_F(PickListTest, EscAndAltLeaveTheTextUnchanged) {
  keys({KEY_DOWN, KEY_RIGHT});
  key(KEY_ESC);
  ASSERT_TRUE(finished());
  EXPECT_STREQ(text, "ABCDE");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(command, CMD_ESC);
  // One column and one row more than the window itself, to take in its shadow.
  for (int y = 4; y < 19; y++)
    for (int x = 59; x < 79; x++) {
      ASSERT_EQ(ch(x, y), 0) << x << "," << y;
      ASSERT_EQ(attr(x, y), 0x07) << x << "," << y;
    }
  EXPECT_STREQ(g.screen.status_text, "caller's row");

  stop();
  reset();
  std::strcpy(text, "D023N");
  result = -1;
  start([this] {
    result = pick_tone_code(text);
    command = g.screen.command;
  });
  // The cursor is moved away first, so that a cell taken over by mistake would show in text. Alt
  // returns 1 as Esc does, and the command is what tells the two apart.
  key(KEY_END);
  tap_alt();
  ASSERT_TRUE(finished());
  EXPECT_STREQ(text, "D023N");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(command, CMD_ALT_TAP);
  EXPECT_EQ(ch(60, 7), 0);
}

}  // namespace
