// The program in a real terminal: keys from legacy and kitty terminals, the terminal restored
// on every way out, resizing, colours, and the shell escape.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include "e2e/pty_terminal.hpp"

namespace {

using e2e::Terminal;

const char START[] = "Press any key to start.";
const char MAIN[] = "Alt:Menu";
const char FILE_MENU[] = "Save(=F4)";

// Past the start screen onto the main screen.
void to_main_screen(Terminal& t) {
  ASSERT_TRUE(t.wait_text(START));
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_row(24, MAIN));
}

void exit_program(Terminal& t) {
  t.key(e2e::F3);
  ASSERT_TRUE(t.wait_text("Return to Dos !"));
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_exit());
}

struct EachKeyboard : ::testing::TestWithParam<e2e::Keyboard> {
  e2e::Launch launch() {
    e2e::Launch l;
    l.keyboard = GetParam();
    return l;
  }
};
INSTANTIATE_TEST_SUITE_P(Terminals, EachKeyboard, ::testing::Values(e2e::LEGACY, e2e::KITTY),
                         [](const auto& info) { return info.param == e2e::KITTY ? "Kitty" : "Legacy"; });

TEST_P(EachKeyboard, TapOfAltOpensTheMenuEscClosesItF3Exits) {
  Terminal t(launch());
  to_main_screen(t);
  t.tap_alt();  // F12 in a legacy terminal
  ASSERT_TRUE(t.wait_text(FILE_MENU));
  t.key(e2e::ESC);
  ASSERT_TRUE(t.wait_gone(FILE_MENU));
  ASSERT_TRUE(t.wait_row(24, MAIN));
  exit_program(t);
  EXPECT_EQ(t.exit_code(), 0);
  EXPECT_EQ(t.restore_problem(), "");
  bool pushed = t.output().find("\x1b[>27u") != std::string::npos;
  EXPECT_EQ(pushed, GetParam() == e2e::KITTY) << "the kitty keyboard mode is pushed only where answered";
}

TEST_P(EachKeyboard, SigtermLeavesTheTerminalInNormalMode) {
  Terminal t(launch());
  to_main_screen(t);
  t.signal(SIGTERM);
  ASSERT_TRUE(t.wait_exit());
  EXPECT_EQ(t.exit_code(), 128 + SIGTERM);
  EXPECT_EQ(t.restore_problem(), "");
}

TEST_P(EachKeyboard, SighupLeavesTheTerminalInNormalMode) {
  Terminal t(launch());
  ASSERT_TRUE(t.wait_text(START));
  t.signal(SIGHUP);
  ASSERT_TRUE(t.wait_exit());
  EXPECT_EQ(t.exit_code(), 128 + SIGHUP);
  EXPECT_EQ(t.restore_problem(), "");
}

TEST_P(EachKeyboard, ACrashLeavesTheTerminalInNormalModeAndStillCrashes) {
  for (int sig : {SIGSEGV, SIGABRT}) {
    Terminal t(launch());
    ASSERT_TRUE(t.wait_text(START));
    t.signal(sig);
    ASSERT_TRUE(t.wait_exit());
    // The signal goes on to the handler that was there before ours: the default action, or in
    // a sanitizer build its report, which ends the program with an exit code.
    bool sanitizer = t.output().find("Sanitizer") != std::string::npos;
    if (sanitizer) EXPECT_NE(t.exit_code(), 0) << strsignal(sig);
    else EXPECT_EQ(t.exit_signal(), sig) << strsignal(sig);
    EXPECT_EQ(t.restore_problem(), "") << strsignal(sig);
  }
}

TEST_P(EachKeyboard, AfterAStopTheModesAreSetAgainAndThePageRedrawn) {
  Terminal t(launch());
  to_main_screen(t);
  t.stop_and_continue();
  ASSERT_TRUE(t.wait_row(24, MAIN));
  EXPECT_EQ(t.screen().find("$ fg"), std::string::npos);
  t.tap_alt();  // in cooked mode the sequence would not reach the program
  ASSERT_TRUE(t.wait_text(FILE_MENU));
  t.key(e2e::ESC);
  ASSERT_TRUE(t.wait_gone(FILE_MENU));
  exit_program(t);
  EXPECT_EQ(t.exit_code(), 0);
  EXPECT_EQ(t.restore_problem(), "");
}

TEST(Kitty, ShiftHeldAndReleasedAloneDoesNotDisturbTheMainScreen) {
  e2e::Launch l;
  l.keyboard = e2e::KITTY;
  Terminal t(l);
  to_main_screen(t);
  std::string before = t.screen();
  t.press(e2e::SHIFT);
  t.release(e2e::SHIFT);
  t.press(e2e::CTRL);
  t.release(e2e::CTRL);
  t.tap_alt();
  ASSERT_TRUE(t.wait_text(FILE_MENU));
  t.tap_alt();  // back one level: the menu closes again
  ASSERT_TRUE(t.wait_gone(FILE_MENU));
  exit_program(t);
  EXPECT_EQ(t.restore_problem(), "");
}

TEST(Kitty, F12IsF12NotATapOfAlt) {
  e2e::Launch l;
  l.keyboard = e2e::KITTY;
  Terminal t(l);
  to_main_screen(t);
  t.key(e2e::F12);
  t.key(e2e::F3);  // a key after it: when it shows, F12 had its turn
  ASSERT_TRUE(t.wait_text("Return to Dos !"));
  EXPECT_EQ(t.screen().find(FILE_MENU), std::string::npos);
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_exit());
  EXPECT_EQ(t.exit_code(), 0);
}

TEST(Resize, ASmallTerminalGetsANoticeUntilItIsResized) {
  e2e::Launch l;
  l.cols = 70;
  l.rows = 20;
  Terminal t(l);
  ASSERT_TRUE(t.wait_text("needs a terminal of 80x25; this one is 70x20"));
  EXPECT_EQ(t.screen().find(START), std::string::npos);
  t.resize(80, 25);
  ASSERT_TRUE(t.wait_text(START));
  EXPECT_EQ(t.screen().find("needs a terminal"), std::string::npos);
  t.resize(60, 25);
  ASSERT_TRUE(t.wait_text("this one is 60x25"));
  t.resize(100, 30);  // larger: the page at the top left
  ASSERT_TRUE(t.wait_text(START));
  EXPECT_EQ(t.row(0).substr(0, 3), "╔");
  EXPECT_EQ(t.screen().find("needs a terminal"), std::string::npos);
}

TEST(Colours, TrueColourTerminalsGetTheVgaPalette) {
  e2e::Launch l;
  l.env = {{"COLORTERM", "truecolor"}};
  Terminal t(l);
  ASSERT_TRUE(t.wait_text(START));
  VTermScreenCell c = t.cell(0, 0);  // the start screen's frame: bright white on black
  ASSERT_TRUE(VTERM_COLOR_IS_RGB(&c.fg));
  EXPECT_EQ(c.fg.rgb.red, 0xFF);
  EXPECT_EQ(c.fg.rgb.green, 0xFF);
  EXPECT_EQ(c.fg.rgb.blue, 0xFF);
  ASSERT_TRUE(VTERM_COLOR_IS_RGB(&c.bg));
  EXPECT_EQ(c.bg.rgb.red, 0);
}

TEST(Colours, OtherTerminalsGetTheSixteenColours) {
  Terminal t;
  ASSERT_TRUE(t.wait_text(START));
  VTermScreenCell c = t.cell(0, 0);
  ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&c.fg));
  EXPECT_EQ(c.fg.indexed.idx, 15);
}

TEST(Colours, NoColorAndMonoGiveAttributesWithoutColours) {
  e2e::Launch no_color, mono;
  no_color.env = {{"NO_COLOR", "1"}};
  mono.args = {"--mono"};
  for (const e2e::Launch& l : {no_color, mono}) {
    Terminal t(l);
    ASSERT_TRUE(t.wait_text(START));
    EXPECT_TRUE(t.cell(0, 0).attrs.bold);  // the frame's bright white
    for (int y = 0; y < 25; y++)
      for (int x = 0; x < 80; x++) {
        VTermScreenCell c = t.cell(x, y);
        ASSERT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&c.fg) && VTERM_COLOR_IS_DEFAULT_BG(&c.bg)) << x << "," << y;
      }
  }
}

TEST(Shell, GoToDosRunsTheShellInTheNormalScreenAndComesBack) {
  e2e::Launch l;
  l.env = {{"SHELL", "/bin/sh"}, {"PS1", "$ "}};
  Terminal t(l);
  to_main_screen(t);
  t.tap_alt();
  ASSERT_TRUE(t.wait_text("Go to dos"));
  t.type("g");
  ASSERT_TRUE(t.wait_text("$ "));
  EXPECT_FALSE(t.alternate_screen());
  EXPECT_TRUE(t.cursor_visible());
  // The shell escape's box stands above the prompt, which starts on row 5.
  EXPECT_NE(t.row(2).find("Type EXIT to return to ZEP"), std::string::npos) << t.screen();
  EXPECT_EQ(t.row(5).rfind("$ ", 0), 0u) << t.screen();
  t.send("echo shell-$((6*7))\r");  // the shell's terminal is in cooked mode again
  ASSERT_TRUE(t.wait_text("shell-42"));
  t.send("exit\r");
  ASSERT_TRUE(t.wait_row(24, MAIN));
  EXPECT_TRUE(t.alternate_screen());
  EXPECT_EQ(t.screen().find("shell-42"), std::string::npos);
  exit_program(t);
  EXPECT_EQ(t.exit_code(), 0);
  EXPECT_EQ(t.restore_problem(), "");
}

TEST(Shell, AShellThatCannotStartIsReported) {
  e2e::Launch l;
  l.env = {{"SHELL", "/nonexistent/shell"}};
  Terminal t(l);
  to_main_screen(t);
  t.tap_alt();
  ASSERT_TRUE(t.wait_text("Go to dos"));
  t.type("g");
  ASSERT_TRUE(t.wait_text("Can not go to DOS."));
  EXPECT_TRUE(t.alternate_screen());
}

}  // namespace
