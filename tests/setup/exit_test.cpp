// SPDX-License-Identifier: GPL-3.0-or-later
// "Return to Dos !" and the shell escape.
#include <string>

#include "core/state.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "setup/colours.hpp"
#include "setup/exit.hpp"
#include "support/harness.hpp"

using namespace harness;

namespace {

// Runs the exit question and the shell escape under the harness and checks the screen, flags and
// cursor they leave. A test starts the routine, which either returns or stops waiting for a key;
// finished() tells which, and keys sent afterwards let it go on. The shell tests reuse the same
// black and white starting state.
struct Exit : Fixture {
  // Starts at neither 0 nor 1, and SetUp does not reset it, so read it only once finished() holds.
  int answer = -1;
  void SetUp() override {
    Fixture::SetUp();
    colour_defaults();
    // Must follow colour_defaults, which also writes the working attributes and would undo the
    // black and white set.
    black_white_set();
  }
  void open() {
    start([this] { answer = exit_confirmation(); });
    ASSERT_FALSE(finished());
    ASSERT_NE(screen().find("Return to Dos !"), std::string::npos) << screen();
  }
};

TEST_F(Exit, AsksWithOkFirstInTheFileMenusExitHelpContext) {
  g.frame.exit_flag = 1;  // cleared when the question opens
  open();
  EXPECT_EQ(g.frame.exit_flag, 0);
  EXPECT_EQ(g.screen.menu_path, 10);
  EXPECT_EQ(g.screen.help_topic, 9);
  // The one-line Ok/Cancel dialog, Ok highlighted.
  EXPECT_NE(row(12).find("[ Ok ]    [ Cancel ]"), std::string::npos) << screen();
  EXPECT_EQ(attr(33, 12), g.setup.attr[COLOUR_HIGHLIGHT]);
  // Checking a cell of the other button shows that the highlight covers Ok alone and not the whole
  // row.
  EXPECT_NE(attr(43, 12), g.setup.attr[COLOUR_HIGHLIGHT]);
  key(KEY_ENTER);
}

// The flag follows the answer but the command code does not: Esc gives answer 0 with CMD_ESC, the
// same code as Ok, while C gives 0 with CMD_HANDLED. Both are therefore checked in each case.
TEST_F(Exit, AnswerSetsTheExitFlagAndTheCommandCode) {
  struct Case {
    const char* what;
    std::function<void()> input;
    int answer;
    int command;
  } cases[] = {
      {"Enter on Ok", [] { key(KEY_ENTER); }, 1, CMD_ESC},
      {"O", [] { key(key_for_char('o')); }, 1, CMD_ESC},
      {"C", [] { key(key_for_char('c')); }, 0, CMD_HANDLED},
      {"Right, Enter",
       [] {
         keys({KEY_RIGHT, KEY_ENTER});
       },
       0, CMD_HANDLED},
      {"Esc", [] { key(KEY_ESC); }, 0, CMD_ESC},
      {"Alt tap", [] { tap_alt(); }, 0, CMD_HANDLED},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    open();
    c.input();
    // Stops here if the dialog is still open, since answer would then hold the value of the
    // previous case.
    ASSERT_TRUE(finished());
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(g.frame.exit_flag, c.answer);
    EXPECT_EQ(g.screen.command, c.command);
    TearDown();
  }
}

struct Shell : Exit {
  // Something on the screen before the escape, as the main screen would be.
  void draw_something() {
    save_layer(0);
    fill_chars(0, 'x');
    // Both fills differ from the cleared state, character 0 in 0x07, so a clear that never
    // happened would be noticed.
    fill_attrs(0, 0x1F);
    show_layer(0);
  }
};

TEST_F(Shell, ClearsTheScreenShowsTheBoxAndRunsTheShell) {
  start([this] {
    draw_something();
    go_to_dos();
  });
  ASSERT_TRUE(finished());
  EXPECT_EQ(shell_runs(), 1);
  EXPECT_EQ(beeps(), 0);
  // Two corners and 36 line characters make 38 cells, columns 20 to 57, which is the x range
  // in_box uses below.
  EXPECT_EQ(text(20, 0, 38), "\xC9" + std::string(36, '\xCD') + "\xBB");
  EXPECT_EQ(text(20, 1, 38), "\xBA" + std::string(36, ' ') + "\xBA");
  EXPECT_EQ(text(20, 2, 38), "\xBA     Type EXIT to return to ZEP     \xBA");
  EXPECT_EQ(text(20, 3, 38), "\xBA" + std::string(36, ' ') + "\xBA");
  EXPECT_EQ(text(20, 4, 38), "\xC8" + std::string(36, '\xCD') + "\xBC");
  // Everything else cleared to character 0 in light grey on black.
  for (int y = 0; y < 25; y++)
    for (int x = 0; x < 80; x++) {
      ASSERT_EQ(attr(x, y), 0x07) << x << "," << y;
      bool in_box = y <= 4 && x >= 20 && x < 58;
      if (!in_box) {
        ASSERT_EQ(ch(x, y), 0) << x << "," << y;
      }
    }
  // The shell got the cursor on row 5; it is hidden again afterwards.
  EXPECT_EQ(cursor_x(), 0);
  // The box takes rows 0 to 4, so this is the first row under it.
  EXPECT_EQ(cursor_y(), 5);
  EXPECT_FALSE(cursor_visible());
  // draw_something saves layer 0 without a release of its own, so a layer still held here would
  // have outlived the escape.
  for (int n = 0; n < LAYER_COUNT; n++) EXPECT_FALSE(layer_held(n)) << n;
}

TEST_F(Shell, AShellThatCannotStartShowsTheBoxAndWaitsForAKey) {
  // Has to come before start, which runs go_to_dos straight away up to its first wait for a key.
  fail_shell(true);
  start([this] {
    draw_something();
    go_to_dos();
  });
  ASSERT_FALSE(finished());
  // The failed attempt counts as a run too.
  EXPECT_EQ(shell_runs(), 1);
  EXPECT_EQ(beeps(), 2);
  EXPECT_EQ(text(10, 0, 54), "\xC9" + std::string(52, '\xCD') + "\xBB");
  EXPECT_EQ(text(10, 1, 54), "\xBA                        Error!!                     \xBA");
  EXPECT_EQ(text(10, 3, 54), "\xBA                   Can not go to DOS.               \xBA");
  EXPECT_EQ(text(10, 5, 54), "\xBA                   Not enough memory.               \xBA");
  EXPECT_EQ(text(10, 6, 54), "\xBA                           or                       \xBA");
  EXPECT_EQ(text(10, 7, 54), "\xBA              Can not found 'command.com'.          \xBA");
  EXPECT_EQ(text(10, 9, 54), "\xBA                     Press any key.                 \xBA");
  for (int y : {2, 4, 8}) EXPECT_EQ(text(10, y, 54), "\xBA" + std::string(52, ' ') + "\xBA") << y;
  EXPECT_EQ(text(10, 10, 54), "\xC8" + std::string(52, '\xCD') + "\xBC");
  key(KEY_ENTER);
  EXPECT_TRUE(finished());
  EXPECT_FALSE(cursor_visible());
}

}  // namespace
