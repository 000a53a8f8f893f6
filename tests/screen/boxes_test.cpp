// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes and the two choice dialogs: layouts, keys, and what stays on the screen.
#include "screen/boxes.hpp"
#include "screen/layers.hpp"
#include "screen_fixture.hpp"

using namespace harness;

// Runs the dialogs and message boxes against the harness screen and checks the drawn cells, the
// returned choice and the layers left held. The run_ functions put the arguments into static
// members, start a dialog over a dotted background and come back while it waits for a key. The
// tests then read characters and attributes by column and row, feed keys and compare the result. A
// dot found where a dialog stood means that the screen behind it was put back. Tests with several
// runs call SetUp again between dialogs.
struct Boxes : ScreenFixture {
  static inline int result;
  static inline int initial;
  static inline const char* text2;

  // A screen behind the dialog that the tests can recognise.
  static void behind() {
    // Drawing goes into the held layer and reaches the screen with show_layer, which also frees
    // layer 0 for the next save.
    save_layer(0);
    fill_chars(0, '.');
    fill_attrs(0, 0x17);
    show_layer(0);
  }
  void run_ok_cancel(int choice, const char* second = "") {
    // The lambda given to start captures nothing, so it cannot see the parameters. They travel
    // through static members, which also outlive this call while the dialog waits.
    initial = choice;
    text2 = second;
    // The dialogs return 0 or 1, so -1 cannot be mistaken for a choice if the dialog has not
    // returned.
    result = -1;
    start([] {
      behind();
      result = ok_cancel(28, 0x70, "Save the data ?", text2, initial);
    });
  }
  void run_retry_cancel(uint8_t attr, const char* second = "") {
    static uint8_t a;
    // A static local is refreshed here on each call; initialising it in its declaration would keep
    // the colour of the first call.
    a = attr;
    text2 = second;
    result = -1;
    start([] {
      behind();
      result = retry_cancel(50, a, "Check connection.", text2, 1);
    });
  }
  static std::string framed(int width, const std::string& inside) {
    // The width counts both borders. With width 36 and 24 characters inside, 36 - 2 - 24 = 10
    // blanks follow. The text must not exceed width - 2, because the subtraction is unsigned and
    // would wrap to a huge count.
    return "\xBA" + inside + std::string(width - 2 - inside.size(), ' ') + "\xBA";
  }
};

// The row is 36 cells wide. Drawn from column 23 it puts the O of Ok at column 33 and the C of
// Cancel at column 43, the columns used in the attribute checks.
static const std::string OK_BUTTONS = "\xBA       [ Ok ]    [ Cancel ]       \xBA";
// This row is 42 cells wide. From column 20 the R of Retry falls on column 31 and the C of Cancel
// on column 45.
static const std::string RETRY_BUTTONS = "\xBA        [ Retry ]     [ Cancel ]        \xBA";

TEST_F(Boxes, OkCancelOneLineLayout) {
  run_ok_cancel(0);
  // Dots on rows 7 and 14 prove that the one-line box takes rows 8 to 13 and no more.
  EXPECT_EQ(text(23, 7, 36), std::string(36, '.'));
  EXPECT_EQ(text(23, 8, 36), "\xC9" + std::string(34, '\xCD') + "\xBB");
  EXPECT_EQ(text(23, 9, 36), framed(36, ""));
  EXPECT_EQ(text(23, 10, 36), framed(36, std::string(9, ' ') + "Save the data ?"));
  EXPECT_EQ(text(23, 11, 36), framed(36, ""));
  EXPECT_EQ(text(23, 12, 36), OK_BUTTONS);
  EXPECT_EQ(text(23, 13, 36), "\xC8" + std::string(34, '\xCD') + "\xBC");
  EXPECT_EQ(text(23, 14, 36), std::string(36, '.'));
  EXPECT_EQ(attr(23, 10), 0x70);
  // Hot-key letters; Cancel highlighted for choice 0.
  EXPECT_EQ(attr(33, 12), 0x7E);
  // The k keeps the window colour 0x70, so Ok is not highlighted; its first letter alone differs,
  // 0x70 + 0x0E = 0x7E.
  EXPECT_EQ(attr(34, 12), 0x70);
  // Columns 43 to 48 are the six letters of Cancel. The highlight covers the word without the
  // blanks inside the brackets, and the hot-key letter takes the highlight colour too.
  for (int x = 43; x <= 48; x++) EXPECT_EQ(attr(x, 12), 0x4F) << x;
  EXPECT_EQ(attr(49, 12), 0x70);
  // Shadow: the row under the box from column 24, the column right of it from row 9.
  EXPECT_EQ(attr(23, 14), 0x17);
  EXPECT_EQ(attr(24, 14), 0x08);
  EXPECT_EQ(attr(59, 14), 0x08);
  EXPECT_EQ(attr(59, 8), 0x17);
  EXPECT_EQ(attr(59, 9), 0x08);
  EXPECT_EQ(text(0, 24, 56), "  <-,->,Space,F2:Move  Enter:Select  Alt:Abort  Esc:Main");
  // Shift stays down until the release below, so the status row is read while its Shift text is
  // showing.
  press(SHIFT_LEFT);
  EXPECT_EQ(text(0, 24, 20), "S+Space,F2:Move     ");
  release(SHIFT_LEFT);
}

TEST_F(Boxes, OkCancelTwoLineLayout) {
  // A second text makes the box grow by a row at both ends, from rows 8 to 13 to rows 7 to 14. The
  // messages stand on rows 9 and 11 and the buttons move down to row 13.
  run_ok_cancel(1, "to VRC38T.DAT");
  EXPECT_EQ(text(23, 6, 36), std::string(36, '.'));
  EXPECT_EQ(ch(23, 7), '\xC9');
  EXPECT_EQ(text(23, 9, 36), framed(36, std::string(9, ' ') + "Save the data ?"));
  EXPECT_EQ(text(23, 11, 36), framed(36, std::string(10, ' ') + "to VRC38T.DAT"));
  EXPECT_EQ(text(23, 13, 36), OK_BUTTONS);
  EXPECT_EQ(ch(23, 14), '\xC8');
  EXPECT_EQ(attr(33, 13), 0x4F);  // Ok highlighted
  EXPECT_EQ(attr(34, 13), 0x4F);
  EXPECT_EQ(attr(24, 15), 0x08);
  EXPECT_EQ(attr(59, 15), 0x08);
}

TEST_F(Boxes, OkCancelKeys) {
  struct Case {
    const char* name;
    int initial;
    std::vector<uint16_t> keys;
    int result;
    bool behind_back;  // Ok puts the screen behind back; Cancel leaves the dialog
  } cases[] = {
      {"Enter takes the choice", 0, {KEY_ENTER}, 0, false},
      {"Right toggles", 0, {KEY_RIGHT, KEY_ENTER}, 1, true},
      {"Space toggles twice", 0, {KEY_SPACE, KEY_SPACE, KEY_ENTER}, 0, false},
      {"F2 and Left toggle", 1, {key_f(2), KEY_LEFT, key_f(2), KEY_ENTER}, 0, false},
      {"O chooses Ok", 0, {key_for_char('o')}, 1, true},
      {"C chooses Cancel", 1, {key_for_char('C')}, 0, false},
      {"other keys are ignored", 1, {key_for_char('x'), KEY_UP, KEY_ENTER}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The test framework calls SetUp once per test, not once per table entry, so the loop calls it
    // for each case.
    SetUp();
    run_ok_cancel(c.initial);
    for (uint16_t k : c.keys) key(k);
    ASSERT_TRUE(finished());
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(text(23, 12, 36) == OK_BUTTONS, !c.behind_back);
    // A letter such as O leaves its character in key_char when it is read; the dialog must clear
    // it before returning.
    EXPECT_EQ(g.screen.key_char, 0);
    // The dialog was given layer 28. A layer still held would make the next save of that number an
    // error, so 28 and 29 must both be free.
    EXPECT_FALSE(layer_held(28));
    EXPECT_FALSE(layer_held(29));
  }
}

TEST_F(Boxes, OkCancelAltRestoresEscLeavesThePicture) {
  run_ok_cancel(1);
  tap_alt();
  ASSERT_TRUE(finished());
  EXPECT_EQ(result, 0);
  // Alt gives 0 like Cancel, but the dots and the attribute 0x17 under the shadow come back, while
  // Cancel and Esc leave the dialog drawn.
  EXPECT_EQ(text(23, 12, 36), std::string(36, '.'));
  EXPECT_EQ(attr(24, 14), 0x17);

  SetUp();
  run_ok_cancel(1);
  key(KEY_ESC);
  ASSERT_TRUE(finished());
  EXPECT_EQ(result, 0);
  // Esc and Cancel both return 0; the command code left behind is what shows that Esc was pressed.
  EXPECT_EQ(g.screen.command, CMD_ESC);
  EXPECT_EQ(text(23, 12, 36), OK_BUTTONS);
  EXPECT_FALSE(layer_held(28));
}

TEST_F(Boxes, OkCancelStartsOnOkForTheLoadPrintAndExitTopics) {
  for (int topic : {3, 7, 9}) {
    SCOPED_TRACE(topic);
    SetUp();
    // The topic must be set before the dialog starts, since it decides which button is highlighted
    // in the first drawing.
    g.screen.help_topic = uint16_t(topic);
    run_ok_cancel(0);
    // The caller passed 0, yet Ok is highlighted: these three topics override the choice. Topic 4
    // below keeps the caller's Cancel.
    EXPECT_EQ(attr(34, 12), 0x4F);
    EXPECT_EQ(attr(43, 12), 0x7E);
  }
  SetUp();
  g.screen.help_topic = 4;
  run_ok_cancel(0);
  EXPECT_EQ(attr(44, 12), 0x4F);
}

TEST_F(Boxes, RetryCancelLayoutsAndKeys) {
  run_retry_cancel(0x3F);
  EXPECT_EQ(ch(20, 8), '\xC9');
  EXPECT_EQ(text(20, 10, 42), framed(42, std::string(11, ' ') + "Check connection."));
  // Here the buttons follow directly on the row after the message, at row 11, although the box
  // covers rows 8 to 13 as in the other dialog.
  EXPECT_EQ(text(20, 11, 42), RETRY_BUTTONS);
  EXPECT_EQ(ch(20, 13), '\xC8');
  EXPECT_EQ(attr(21, 10), 0x3F);
  for (int x = 31; x <= 35; x++) EXPECT_EQ(attr(x, 11), 0x4F) << x;
  EXPECT_EQ(attr(45, 11), 0x3E);  // hot-key letter on the window colour
  EXPECT_EQ(attr(62, 9), 0x08);
  key(key_for_char('O'));  // no Ok here
  EXPECT_FALSE(finished());
  key(key_for_char('r'));
  ASSERT_TRUE(finished());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(text(20, 11, 42), std::string(42, '.'));

  // The error layout: the message colour, the title on row 8, the question on row 10.
  SetUp();
  // The value 100 selects a layout and is not used as the window colour: the cell at (21, 9) comes
  // out as 0x4E, not as 100, which is 0x64.
  run_retry_cancel(100, "Check connection. Retry or Cancel ?");
  EXPECT_EQ(ch(20, 7), '\xC9');
  EXPECT_EQ(text(20, 8, 42), framed(42, std::string(11, ' ') + "Check connection."));
  EXPECT_EQ(text(21, 10, 40), "  Check connection. Retry or Cancel ?   ");
  EXPECT_EQ(text(20, 12, 42), RETRY_BUTTONS);
  EXPECT_EQ(ch(20, 14), '\xC8');
  EXPECT_EQ(attr(21, 9), 0x4E);
  EXPECT_EQ(attr(31, 12), 0x4F);
  tap_alt();  // Alt is Cancel here: the dialog stays
  ASSERT_TRUE(finished());
  EXPECT_EQ(result, 0);
  EXPECT_EQ(text(20, 12, 42), RETRY_BUTTONS);
  // The dialog opened with Retry highlighted. Alt moves the highlight to Cancel before returning,
  // so the picture left behind shows the choice taken.
  EXPECT_EQ(attr(45, 12), 0x4F);

  SetUp();
  run_retry_cancel(0x3F);
  // The dialog starts on Retry, so one Right moves to Cancel and Enter returns 0.
  keys({KEY_RIGHT, KEY_ENTER});
  EXPECT_EQ(result, 0);
  SetUp();
  run_retry_cancel(0x3F);
  key(KEY_ESC);
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(layer_held(50));
}

TEST_F(Boxes, MessageBoxes) {
  start([] {
    Boxes::behind();
    info_box("Please wait for loading", "");
  });
  EXPECT_EQ(ch(20, 8), '\xC9');
  EXPECT_EQ(ch(20, 12), '\xC8');
  // The 38 inner columns start at 21. The message has 23 characters, so (38 - 23) / 2 = 7 blanks
  // precede it and it begins at column 28.
  EXPECT_EQ(text(21, 10, 38), "       Please wait for loading        ");
  EXPECT_EQ(attr(28, 10), 0xBF);  // blinking
  EXPECT_EQ(attr(28, 11), 0x3F);
  EXPECT_EQ(attr(21, 13), 0x08);
  EXPECT_EQ(beeps(), 0);
  // The background had dots on row 24 as well, so blanks here mean that the box cleared the status
  // row.
  EXPECT_EQ(row(24), std::string(80, ' '));

  start([] { notice_box("Done reading the radio data.", "Press any key."); });
  EXPECT_FALSE(finished());
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(ch(20, 13), '\xC8');
  EXPECT_EQ(text(21, 11, 38), "            Press any key.            ");
  EXPECT_EQ(attr(21, 11), 0x3F);
  key(KEY_ENTER);
  EXPECT_TRUE(finished());

  start([] { com_fallback_box(); });
  // This box returns without waiting, although its text asks for a key; the notice box above stays
  // until one arrives.
  EXPECT_TRUE(finished());
  EXPECT_EQ(beeps(), 3);
  EXPECT_EQ(text(21, 9, 38), "               Error !!               ");
  EXPECT_EQ(text(21, 10, 38), "        There is no COM2 port.        ");
  EXPECT_EQ(text(21, 11, 38), "       COM1 port now selected.        ");
  EXPECT_EQ(text(21, 12, 38), "            Press any key.            ");
  EXPECT_EQ(attr(21, 9), 0x4E);

  start([] { critical_error_box(1); });
  EXPECT_EQ(text(21, 11, 38), "    Write Protect. Press any key.     ");
  // The previous box left "Press any key." on this row, and start does not clear the screen, so
  // the new box has to blank it.
  EXPECT_EQ(text(21, 12, 38), std::string(38, ' '));
  start([] { critical_error_box(2); });
  EXPECT_EQ(text(21, 11, 38), "  Disk not inserted. Press any key.   ");
}

TEST_F(Boxes, PathErrorBox) {
  // The path has 31 characters. It starts at column 26 and the closing bracket stands at column
  // 55, which leaves room for 29, so the final YZ is dropped.
  start([] { path_error_box("B:\\NO\\SUCH\\DIRECTORY\\AT\\ALL\\XYZ"); });
  EXPECT_EQ(beeps(), 2);
  EXPECT_EQ(ch(20, 8), '\xC9');
  EXPECT_EQ(text(20, 9, 40), framed(40, ""));
  EXPECT_EQ(text(20, 10, 40), "\xBA               Error !!               \xBA");
  EXPECT_EQ(text(20, 12, 40), "\xBA        Drive or Path not found.      \xBA");
  EXPECT_EQ(text(20, 13, 40), "\xBA            Press any key.            \xBA");
  // The path from column 26, cut to the brackets.
  EXPECT_EQ(text(20, 14, 40), "\xBA   [ B:\\NO\\SUCH\\DIRECTORY\\AT\\ALL\\X]   \xBA");
  EXPECT_EQ(ch(20, 15), '\xC8');
  EXPECT_EQ(attr(21, 16), 0x08);
}
