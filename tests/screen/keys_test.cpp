// SPDX-License-Identifier: GPL-3.0-or-later
// The key reader: command codes, modifier taps, Ctrl held, hot keys, waiting and the status row.
#include "host/keyboard.hpp"
#include "screen/layers.hpp"
#include "screen_fixture.hpp"

using namespace harness;

struct Keys : ScreenFixture {};

TEST_F(Keys, CommandCodes) {
  struct Case {
    uint16_t key;
    int command;
    char key_char;
  } cases[] = {
      {KEY_ESC, CMD_ESC, 0x1B},
      {key_f(1), CMD_HANDLED, 0},  // the help hot key
      {key_f(2), CMD_F2, 0},
      {key_f(10), CMD_F10, 0},
      {KEY_SPACE, CMD_F2, ' '},
      {KEY_ENTER, CMD_ENTER, 0x0D},
      {KEY_UP, CMD_UP, 0},
      {KEY_DOWN, CMD_DOWN, 0},
      {KEY_LEFT, CMD_LEFT, 0},
      {KEY_RIGHT, CMD_RIGHT, 0},
      {KEY_PGUP, CMD_PGUP, 0},
      {KEY_PGDN, CMD_PGDN, 0},
      {KEY_HOME, CMD_HOME, 0},
      {KEY_END, CMD_END, 0},
      {KEY_INS, CMD_INS, 0},
      {KEY_DEL, CMD_DEL, 0},
      {pc_key(0x53, '.'), CMD_DOT, '.'},  // keypad Del under NumLock
      {key_for_char('.'), CMD_DOT, '.'},
      {pc_key(0x48, '8'), CMD_DIGIT, '8'},  // keypad 8 under NumLock
      {pc_key(0x52, '0'), CMD_DIGIT, '0'},
      {pc_key(0x49, '9'), CMD_DIGIT, '9'},
      {key_for_char('5'), CMD_DIGIT, '5'},
      {KEY_TAB, CMD_TAB, 0x09},
      {KEY_BACKTAB, CMD_BACKTAB, 0},
      {key_shift_f(3), CMD_SHIFT_F3, 0},
      {key_ctrl_f(10), CMD_CTRL_F10, 0},
      {key_alt_f(7), CMD_ALT_F7, 0},
      {key_for_char('r'), CMD_KEY_R, 'R'},
      {key_for_char('R'), CMD_KEY_R, 'R'},
      {key_alt_char('r'), CMD_KEY_R, 0},
      {key_for_char('y'), CMD_KEY_Y, 'Y'},
      {key_for_char('n'), CMD_KEY_N, 'N'},
      {key_for_char('h'), CMD_KEY_H, 'H'},
      {key_for_char('l'), CMD_KEY_L, 'L'},
      {key_for_char('a'), CMD_KEY_A, 'A'},
      {key_for_char('b'), CMD_KEY_B, 'B'},
      {key_for_char('c'), CMD_KEY_C, 'C'},
      {key_for_char('d'), CMD_KEY_D, 'D'},
      {key_for_char('o'), CMD_KEY_O, 'O'},
      {key_for_char('e'), CMD_LETTER, 'E'},
      {key_for_char('Z'), CMD_LETTER, 'Z'},
      {key_for_char('#'), CMD_NONE, '#'},
      {KEY_BACKSPACE, CMD_NONE, 0x08},
      {KEY_F11, CMD_NONE, 0},
  };
  start(reader);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "key " << c.key);
    size_t before = reads.size();
    key(c.key);
    ASSERT_EQ(reads.size(), before + 1);
    EXPECT_EQ(reads.back().command, c.command);
    EXPECT_EQ(reads.back().key_char, uint8_t(c.key_char));
    EXPECT_EQ(reads.back().letter, c.key_char >= 'A' && c.key_char <= 'Z');
  }
}

TEST_F(Keys, ModifierTaps) {
  start(reader);
  tap_alt();
  EXPECT_EQ(last_command(), CMD_ALT_TAP);

  press(SHIFT_ALT);
  key(key_alt_f(1));
  EXPECT_EQ(last_command(), CMD_ALT_F1);
  release(SHIFT_ALT);
  EXPECT_EQ(last_command(), CMD_NONE);  // Alt was used with a key: no tap

  press(SHIFT_LEFT);
  EXPECT_EQ(last_command(), CMD_SHIFT);
  key(KEY_SPACE);
  EXPECT_EQ(last_command(), CMD_SHIFT_F2);
  key(key_shift_f(10));
  EXPECT_EQ(last_command(), CMD_SHIFT_F10);
  release(SHIFT_LEFT);
  EXPECT_EQ(last_command(), CMD_SHIFT);
  EXPECT_EQ(reads.size(), 7u);

  press(SHIFT_CTRL);
  release(SHIFT_CTRL);
  EXPECT_EQ(last_command(), CMD_CTRL_TAP);
}

// Keys typed while Ctrl is held wait until it is released; the screen comes back as it was when
// Ctrl went down (here: the clock drawn meanwhile).
TEST_F(Keys, CtrlHeldKeepsKeysAndRestoresTheScreen) {
  start(reader);
  EXPECT_EQ(text(30, 23, 20), "[ 12/22/2026 10 00 ]");
  press(SHIFT_CTRL);
  type("ax");
  EXPECT_TRUE(reads.empty());
  advance_ms(1000);
  EXPECT_EQ(text(30, 23, 20), "[ 12/22/2026 10:00 ]");  // the clock went on
  EXPECT_TRUE(reads.empty());
  release(SHIFT_CTRL);
  ASSERT_EQ(reads.size(), 3u);
  EXPECT_EQ(reads[0].command, CMD_CTRL_TAP);
  EXPECT_EQ(reads[0].row23.substr(30, 20), "[ 12/22/2026 10 00 ]");
  EXPECT_EQ(reads[1].command, CMD_KEY_A);
  EXPECT_EQ(reads[2].command, CMD_LETTER);
  EXPECT_EQ(reads[2].key_char, 'X');
  EXPECT_FALSE(layer_held(9));
}

// Inside a hot-key action F3, F4 and F5 reach the screen as codes; F1 is handled.
TEST_F(Keys, HotKeysInsideAnActionPassThrough) {
  g.screen.hotkey_box = 4;
  g.screen.hotkey_busy = 1;
  start(reader);
  keys({key_f(4), key_f(3), key_f(5), key_f(1)});
  ASSERT_EQ(reads.size(), 4u);
  EXPECT_EQ(reads[0].command, CMD_F4);
  EXPECT_EQ(reads[1].command, CMD_F3);
  EXPECT_EQ(reads[2].command, CMD_F5);
  EXPECT_EQ(reads[3].command, CMD_HANDLED);
}

// The busy flag alone (an action started from the File menu) passes them through too.
TEST_F(Keys, HotKeysWhileBusyPassThrough) {
  g.screen.hotkey_busy = 1;
  start(reader);
  keys({key_f(4), key_f(5)});
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0].command, CMD_F4);
  EXPECT_EQ(reads[1].command, CMD_F5);
}

// F3 runs the exit confirmation over the screen and puts back the screen and the context.
TEST_F(Keys, ExitHotKey) {
  g.screen.menu_path = 2;
  g.screen.help_topic = 20;
  start([] {
    save_layer(0);
    put_text(0, 0, 0, "main screen");
    show_layer(0);
    reader();
  });
  key(key_f(3));
  EXPECT_NE(screen().find("Return to Dos !"), std::string::npos);
  EXPECT_TRUE(reads.empty());
  key(KEY_ESC);  // leaves the dialog: Esc unwinds
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].command, CMD_ESC);
  EXPECT_EQ(screen().find("Return to Dos !"), std::string::npos);
  EXPECT_EQ(text(0, 0, 11), "main screen");
  EXPECT_EQ(g.screen.menu_path, 2);
  EXPECT_EQ(g.screen.help_topic, 20);
  EXPECT_EQ(g.screen.hotkey_box, 0);
  EXPECT_EQ(g.screen.hotkey_busy, 0);

  key(key_f(3));
  key(KEY_ENTER);  // Ok: the exit flag is set
  EXPECT_EQ(g.frame.exit_flag, 1);
  EXPECT_EQ(last_command(), CMD_ESC);
  key(key_f(1));  // with the exit flag set every hot key unwinds
  EXPECT_EQ(last_command(), CMD_ESC);
}

TEST_F(Keys, WaitAnyKey) {
  static int done;
  done = 0;
  start([] {
    g.screen.key_char = 'X';
    wait_any_key();
    done = 1;
    EXPECT_EQ(g.screen.key_char, 0);
    wait_any_key();
    done = 2;
    reader();
  });
  key(key_for_char('q'));  // consumed, not translated
  EXPECT_EQ(done, 1);
  press(SHIFT_ALT);
  EXPECT_EQ(done, 1);
  release(SHIFT_ALT);  // a modifier pressed and released ends the wait too
  EXPECT_EQ(done, 2);
  EXPECT_TRUE(reads.empty());  // and the reader did not see that Alt as a tap

  // A key pressed while a modifier is held: the release of that modifier is ignored.
  reset();
  start([] {
    wait_any_key();
    reader();
  });
  press(SHIFT_ALT);
  key(key_alt_char('x'));
  release(SHIFT_ALT);
  EXPECT_TRUE(reads.empty());
  tap_alt();
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].command, CMD_ALT_TAP);
}

TEST_F(Keys, StatusRowShowsTheShiftTextWhileShiftIsHeld) {
  start([] {
    save_layer(0);
    put_status_row(0, "F2:Edit  Alt:Menu", "F2:Insert");
    show_layer(0);
    for (;;) {
      read_key();
      if (g.screen.command == CMD_SHIFT) {
        save_layer(0);
        redraw_status_row(0);
        show_layer(0);
      }
    }
  });
  EXPECT_EQ(text(0, 24, 20), "  F2:Edit  Alt:Menu ");
  EXPECT_EQ(attr(0, 24), 0x1B);
  EXPECT_EQ(attr(79, 24), 0x1B);
  press(SHIFT_RIGHT);
  EXPECT_EQ(text(0, 24, 20), "S+F2:Insert         ");
  EXPECT_EQ(attr(0, 24), 0x1E);  // hot-key letters: 10h + 0Eh
  EXPECT_EQ(attr(1, 24), 0x1E);
  EXPECT_EQ(attr(2, 24), 0x1B);
  release(SHIFT_RIGHT);
  EXPECT_EQ(text(0, 24, 20), "  F2:Edit  Alt:Menu ");
}

TEST_F(Keys, CursorShapes) {
  g.screen.cursor_start = 11;
  g.screen.cursor_end = 12;
  block_cursor();
  EXPECT_TRUE(cursor_visible());
  hide_cursor();
  EXPECT_FALSE(cursor_visible());
  restore_cursor();
  EXPECT_TRUE(cursor_visible());
  int start, end;
  get_cursor_shape(&start, &end);
  EXPECT_EQ(start, 11);
  EXPECT_EQ(end, 12);
  set_cursor_position(7, 9);
  EXPECT_EQ(cursor_x(), 7);
  EXPECT_EQ(cursor_y(), 9);
}
