// SPDX-License-Identifier: GPL-3.0-or-later
// The line editor: which keys enter the field, the editing keys, the input types' rules.
#include <cstring>

#include "screen_fixture.hpp"

using namespace harness;

// Drives line_editor with key lists and checks what it returns, the buffer, the beeps and the
// command code that ended the input. run() copies the initial text into a static buffer and starts
// the editor at column 10, row 5; the editor then waits for keys and changes that buffer in place.
// The first key decides whether the field is entered at all. If it is not, the editor returns -1
// at once and the text stays as it was. After Enter the result is the length of the text, while
// some function keys give the cursor position instead.
struct LineEditor : ScreenFixture {
  static inline char buf[48];
  static inline int result;
  static inline int type_, width_;

  void run(int type, int width, const char* initial) {
    // Clearing the whole buffer removes what a longer text from the previous case left behind the
    // new terminator.
    memset(buf, 0, sizeof buf);
    // The initial text must fit 47 characters and a NUL, as strcpy does not check the size of the
    // buffer.
    strcpy(buf, initial);
    type_ = type;
    width_ = width;
    // The editor returns -1 or a length or position within the field, so 12345 can only mean that
    // it has not returned.
    result = 12345;
    start([] { result = line_editor(10, 5, 0x70, width_, type_, buf); });
  }
};

constexpr uint16_t CTRL_F1 = key_ctrl_f(1), CTRL_F10 = key_ctrl_f(10), ESC = KEY_ESC, ENTER = KEY_ENTER,
                   INS = KEY_INS, DEL = KEY_DEL, LEFT = KEY_LEFT, RIGHT = KEY_RIGHT, BS = KEY_BACKSPACE,
                   F2 = key_f(2), F9 = key_f(9);
static uint16_t k(char c) { return key_for_char(c); }

// The first key chooses between replacing and editing. A digit on "150.000" starts a new text, so
// 1 and Enter leave "1". Ctrl+F1 keeps the text with the cursor on its first character. From
// "1234" with width 6, Ctrl+F1, Right, Ins, 9 and 8 give "198234"; the 8 fills the field, hence
// the one beep.
TEST_F(LineEditor, Cases) {
  // The expected result depends on the last key. "AB" followed by Left and F9 gives 1, the cursor
  // position, where Enter would give the length 2. Refused characters leave no trace: in a tone
  // field d, 8, 9, point, 7, 0, 1, 5 leave "D701", because after D only octal digits count and the
  // fifth place takes N or I.
  struct Case {
    const char* name;
    int type, width;
    const char* initial;
    std::vector<uint16_t> keys;
    int result;
    const char* text;
    int beeps;
    int command;
  } cases[] = {
      {"a first digit starts a new text", INPUT_DECIMAL, 7, "150.000", {k('1'), ENTER}, 1, "1", 0, CMD_ENTER},
      {"a point erases the rest",
       INPUT_DECIMAL,
       7,
       "1234",
       {CTRL_F1, RIGHT, RIGHT, RIGHT, k('.'), ENTER},
       4,
       "123.",
       0,
       CMD_ENTER},
      {"no point at the first position",
       INPUT_DECIMAL,
       7,
       "",
       {k('5'), LEFT, k('.'), ENTER},
       1,
       "5",
       0,
       CMD_ENTER},
      {"a point does not enter a decimal field",
       INPUT_DECIMAL,
       7,
       "150.000",
       {k('.')},
       -1,
       "150.000",
       0,
       CMD_DOT},
      {"a point starts a new number, not stored",
       INPUT_NUMBER,
       3,
       "150",
       {k('.'), k('.'), k('7'), ENTER},
       1,
       "7",
       0,
       CMD_ENTER},
      {"a letter does not enter a number field", INPUT_NUMBER, 3, "150", {k('a')}, -1, "150", 0, CMD_KEY_A},
      {"Enter does not enter the field", INPUT_NUMBER, 3, "150", {ENTER}, -1, "150", 0, CMD_ENTER},
      {"overwriting past the width is refused",
       INPUT_NUMBER,
       3,
       "",
       {k('1'), k('2'), k('3'), k('4'), ENTER},
       3,
       "123",
       0,
       CMD_ENTER},
      {"insert mode: the filling character goes in with one beep",
       INPUT_NUMBER,
       4,
       "123",
       {CTRL_F1, INS, k('9'), k('8'), ENTER},
       4,
       "9823",
       1,
       CMD_ENTER},
      {"Ins on a full field beeps, insert stays off",
       INPUT_NUMBER,
       4,
       "1234",
       {CTRL_F1, INS, k('5'), ENTER},
       4,
       "5234",
       1,
       CMD_ENTER},
      {"Ins at the end of the text beeps",
       INPUT_NUMBER,
       4,
       "12",
       {CTRL_F1, RIGHT, RIGHT, INS, k('3'), ENTER},
       3,
       "123",
       1,
       CMD_ENTER},
      {"insert in the middle",
       INPUT_NUMBER,
       6,
       "1234",
       {CTRL_F1, RIGHT, INS, k('9'), k('8'), ENTER},
       6,
       "198234",
       1,
       CMD_ENTER},
      {"Left and Right switch insert off",
       INPUT_NUMBER,
       6,
       "1234",
       {CTRL_F1, INS, RIGHT, k('9'), ENTER},
       4,
       "1934",
       0,
       CMD_ENTER},
      {"Ctrl+F10 restores the text",
       INPUT_NUMBER,
       3,
       "150",
       {k('4'), k('5'), CTRL_F10},
       3,
       "150",
       0,
       CMD_CTRL_F10},
      {"Esc keeps the edits", INPUT_NUMBER, 3, "150", {k('4'), ESC}, 1, "4", 0, CMD_ESC},
      {"Alt ends the input", INPUT_NUMBER, 3, "150", {k('4'), SHIFT_ALT}, 1, "4", 0, CMD_ALT_TAP},
      {"Del and Backspace", INPUT_CODE, 6, "AB12", {DEL, RIGHT, RIGHT, BS, ENTER}, 2, "B2", 0, CMD_ENTER},
      {"Del at the end does nothing",
       INPUT_CODE,
       6,
       "AB",
       {CTRL_F1, RIGHT, RIGHT, DEL, ENTER},
       2,
       "AB",
       0,
       CMD_ENTER},
      {"codes take letters", INPUT_CODE, 2, "E5", {k('u'), k('7'), ENTER}, 2, "U7", 0, CMD_ENTER},
      {"file names",
       INPUT_FILENAME,
       8,
       "OLD",
       {k('n'), k('~'), k('*'), k('1'), ENTER},
       3,
       "N~1",
       0,
       CMD_ENTER},
      {"F9 in a file name gives the cursor position",
       INPUT_FILENAME,
       8,
       "",
       {k('a'), k('b'), LEFT, F9},
       1,
       "AB",
       0,
       CMD_F9},
      {"a path is edited, not replaced",
       INPUT_PATH,
       20,
       "A:\\VRC38T",
       {k('b'), ENTER},
       9,
       "B:\\VRC38T",
       0,
       CMD_ENTER},
      {"Right enters a path",
       INPUT_PATH,
       20,
       "A:\\X",
       {RIGHT, RIGHT, RIGHT, RIGHT, k('y'), ENTER},
       5,
       "A:\\XY",
       0,
       CMD_ENTER},
      {"Alt does not end a path", INPUT_PATH, 20, "A:", {k('c'), SHIFT_ALT, ENTER}, 2, "C:", 0, CMD_ENTER},
      {"a digital code takes octal digits only",
       INPUT_TONE,
       5,
       "67.0",
       {k('d'), k('8'), k('9'), k('.'), k('7'), k('0'), k('1'), k('5'), ENTER},
       4,
       "D701",
       0,
       CMD_ENTER},
      {"a digital code ends in N or I",
       INPUT_TONE,
       5,
       "67.0",
       {k('d'), k('0'), k('2'), k('3'), k('x'), k('n'), ENTER},
       5,
       "D023N",
       0,
       CMD_ENTER},
      {"D only at the start", INPUT_TONE, 5, "", {k('6'), k('d'), k('7'), ENTER}, 2, "67", 0, CMD_ENTER},
      {"a tone takes a point",
       INPUT_TONE,
       5,
       "",
       {k('8'), k('8'), k('9'), LEFT, k('.'), k('5'), ENTER},
       4,
       "88.5",
       0,
       CMD_ENTER},
      {"F2 in a tone field gives the cursor position",
       INPUT_TONE,
       5,
       "",
       {k('7'), k('1'), F2},
       2,
       "71",
       0,
       CMD_F2},
      {"Space in a tone field is stored",
       INPUT_TONE,
       5,
       "",
       {k('7'), KEY_SPACE, ENTER},
       2,
       "7 ",
       0,
       CMD_ENTER},
      {"0 does not start a tone", INPUT_TONE, 5, "67.0", {k('0')}, -1, "67.0", 0, CMD_DIGIT},
  };
  // The cases share the static buffer and the harness, so SetUp and run() prepare both again for
  // each entry.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    run(c.type, c.width, c.initial);
    // The loop variable hides the harness function of the same name, which is why the call below
    // is qualified with its namespace.
    for (uint16_t key : c.keys) {
      // SHIFT_ALT is a modifier and not a key code. In the lists it marks a tap, a press and
      // release of Alt, which needs its own call.
      if (key == SHIFT_ALT)
        tap_alt();
      else
        harness::key(key);
    }
    // Each key list has to end the input by itself. A case that still waits stops the whole test
    // here, before the result is compared.
    ASSERT_TRUE(finished());
    EXPECT_EQ(result, c.result);
    // Edits go straight into the buffer, so they remain after Esc and Alt as well; Ctrl+F10 is the
    // key that brings the initial text back.
    EXPECT_STREQ(buf, c.text);
    EXPECT_EQ(beeps(), c.beeps);
    // The ending key stays in command for the caller. With a result of -1 it is the key that did
    // not enter the field, such as CMD_DOT for a point in a decimal field.
    EXPECT_EQ(g.screen.command, c.command);
  }
}

// F2 (or Space, which reads as F2) ends the input at once in the tuning and test modes and
// where the caller asks for it; elsewhere Space starts a new text and F2 does not enter the field.
TEST_F(LineEditor, F2EndsAtOnceWhereAsked) {
  // A result of 0 means that the input ended at once with the text kept; -1 means that the key did
  // not enter the field. The two requests differ for Shift+F2: it ends the input when f2_leave is
  // set, but gives -1 under menu path 13.
  struct Case {
    const char* name;
    uint8_t f2_leave;
    uint16_t menu_path;
    uint16_t key;
    int result;
    const char* text;
  } cases[] = {
      {"asked: Space", 1, 0, KEY_SPACE, 0, "12"},
      {"asked: F2", 1, 0, F2, 0, "12"},
      {"asked: Shift+F2", 1, 0, key_shift_f(2), 0, "12"},
      {"tuning mode: F2", 0, 132, F2, 0, "12"},
      {"tuning mode: Space", 0, 132, KEY_SPACE, 0, "12"},
      {"test mode: F2", 0, 13, F2, 0, "12"},
      {"test mode: Shift+F2 enters nothing", 0, 13, key_shift_f(2), -1, "12"},
      {"elsewhere: F2 enters nothing", 0, 0, F2, -1, "12"},
      {"elsewhere: Space starts a new text", 0, 0, KEY_SPACE, 1, " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Both settings must be in place before run(), because the editor handles its first key
    // according to them.
    g.screen.f2_leave = c.f2_leave;
    g.screen.menu_path = c.menu_path;
    run(INPUT_NUMBER, 3, "12");
    key(c.key);
    // Most cases are over after one key. Space elsewhere enters the field and stores a blank, so
    // that case needs Enter to finish and returns length 1.
    if (!finished()) key(KEY_ENTER);
    ASSERT_TRUE(finished());
    EXPECT_EQ(result, c.result);
    EXPECT_STREQ(buf, c.text);
  }
}

TEST_F(LineEditor, FieldColoursAndCursor) {
  // The field is 6 wide and covers columns 10 to 15, so the three digits are followed by three
  // blanks in the same colour.
  run(INPUT_NUMBER, 6, "150");
  // Before editing: the text and blanks in the view colour (caller's background, highlight's
  // background as foreground), block cursor on the first cell.
  EXPECT_EQ(text(10, 5, 6), "150   ");
  for (int x = 10; x < 16; x++) EXPECT_EQ(attr(x, 5), 0x74) << x;
  // Column 16 is the first one past the field and must keep its old colour.
  EXPECT_EQ(attr(16, 5), 0x07);
  EXPECT_TRUE(cursor_visible());
  EXPECT_EQ(cursor_x(), 10);
  EXPECT_EQ(cursor_y(), 5);
  // The 4 starts a new text, so nothing of "150" may remain on the screen after the 42.
  type("42");
  EXPECT_EQ(text(10, 5, 6), "42    ");
  EXPECT_EQ(attr(10, 5), 0x1E);  // the input data colour
  EXPECT_EQ(attr(11, 5), 0x1E);
  // Typed characters take the input colour, while the unused rest of the field stays in the view
  // colour.
  EXPECT_EQ(attr(12, 5), 0x74);
  EXPECT_EQ(cursor_x(), 12);
  // Left puts the cursor back on the 2. At the end of the text Ins would only beep and insert mode
  // would stay off.
  key(KEY_LEFT);
  key(KEY_INS);
  int start, end;
  get_cursor_shape(&start, &end);
  EXPECT_EQ(start, 6);  // insert mode: the start-up shape
  EXPECT_EQ(end, 7);
  key(KEY_ENTER);
  EXPECT_TRUE(finished());
  // The cursor stands at position 1, yet the result is 2: Enter returns the length of the text.
  EXPECT_EQ(result, 2);
}

TEST_F(LineEditor, WidthIsLimitedTo39) {
  // The caller asks for 60 columns and types 45 digits, more than the limit of 39 but fewer than
  // 60, so the limit alone can stop them. The last six are refused, and 39 characters with their
  // NUL fit the 48-byte buffer.
  run(INPUT_NUMBER, 60, "");
  for (int i = 0; i < 45; i++) key(key_for_char('1'));
  key(KEY_ENTER);
  EXPECT_EQ(result, 39);
  // The length of the stored text is checked apart from the result, so a wrong count and a text
  // that ran on would both show.
  EXPECT_EQ(strlen(buf), 39u);
}
