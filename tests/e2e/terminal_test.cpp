// SPDX-License-Identifier: GPL-3.0-or-later
// The program in a real terminal: keys from legacy and kitty terminals, the terminal restored
// on every way out, resizing, colours, and the shell escape.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/pty_terminal.hpp"

using e2e::cells;
using e2e::leave;
using e2e::read_file;
using e2e::to_main_screen;
using e2e::without_clock;

namespace {

using e2e::Terminal;

const char START[] = "Press any key to start.";
const char MAIN[] = "Alt:Menu";
const char FILE_MENU[] = "Save(=F4)";

// The keys reach the program in its modes: a tap of Alt opens the menu bar, Right the next
// pull-down, Esc brings back the main screen as it was; then F3 ends the program with the
// terminal restored.
void menu_opens_and_exit_restores(Terminal& t) {
  std::string main_screen = without_clock(t);
  t.tap_alt();  // in cooked mode the sequence would not reach the program
  ASSERT_TRUE(t.wait_text(FILE_MENU));
  EXPECT_NE(t.row(24).find("Arrows:Move  Enter:Select  Alt:Abort  Esc:Main"), std::string::npos);
  t.key(e2e::RIGHT);
  ASSERT_TRUE(t.wait_row(2, "Model Confirm"));
  t.key(e2e::ESC);
  ASSERT_TRUE(t.wait_gone("Model Confirm"));
  ASSERT_TRUE(t.wait_row(24, MAIN));
  EXPECT_EQ(without_clock(t), main_screen);
  leave(t);
  EXPECT_EQ(t.restore_problem(), "");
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
  menu_opens_and_exit_restores(t);  // the tap of Alt is F12 in a legacy terminal
  bool pushed = t.output().find("\x1b[>27u") != std::string::npos;
  EXPECT_EQ(pushed, GetParam() == e2e::KITTY) << "the kitty keyboard mode is pushed only where answered";
}

TEST_P(EachKeyboard, SignalsThatEndTheProgramLeaveTheTerminalInNormalMode) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM}) {
    Terminal t(launch());
    to_main_screen(t);
    t.signal(sig);
    ASSERT_TRUE(t.wait_exit()) << strsignal(sig);
    EXPECT_EQ(t.exit_code(), 128 + sig) << strsignal(sig);
    EXPECT_EQ(t.restore_problem(), "") << strsignal(sig);
  }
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
    if (sanitizer)
      EXPECT_NE(t.exit_code(), 0) << strsignal(sig);
    else
      EXPECT_EQ(t.exit_signal(), sig) << strsignal(sig);
    EXPECT_EQ(t.restore_problem(), "") << strsignal(sig);
  }
}

TEST_P(EachKeyboard, AfterAStopTheModesAreSetAgainAndThePageRedrawn) {
  Terminal t(launch());
  to_main_screen(t);
  t.stop_and_continue();
  ASSERT_TRUE(t.wait_row(24, MAIN));
  EXPECT_EQ(t.screen().find("$ fg"), std::string::npos);
  menu_opens_and_exit_restores(t);
}

// Started by a shell with job control, as a user starts it: a stop asked for (kill -TSTP) gives
// the shell the terminal as it was, and fg brings the program back with its modes and its page.
TEST_P(EachKeyboard, AStopGivesTheShellTheTerminalAsItWasUntilFgContinuesTheProgram) {
  e2e::Launch l = launch();
  l.binary = "/bin/sh";
  l.args = {"-mc", "\"$0\"; read x; fg", VRC38T_BIN};
  Terminal t(l);
  to_main_screen(t);
  ASSERT_TRUE(t.suspend());
  EXPECT_EQ(t.modes_problem(), "");
  t.send("\r");  // the shell's read ends; fg continues the program
  ASSERT_TRUE(t.wait_row(24, MAIN));
  EXPECT_TRUE(t.alternate_screen());
  menu_opens_and_exit_restores(t);
}

TEST(Kitty, ShiftHeldShowsItsKeysAndModifiersAloneLeaveTheMainScreenAsItWas) {
  e2e::Launch l;
  l.keyboard = e2e::KITTY;
  Terminal t(l);
  to_main_screen(t);
  std::string before = without_clock(t);
  t.press(e2e::SHIFT);
  ASSERT_TRUE(t.wait_row(24, "F10:Del"));  // the status row's Shift text while Shift is held
  EXPECT_EQ(t.row(24).substr(0, 2), "S+");
  t.release(e2e::SHIFT);
  ASSERT_TRUE(t.wait_row(24, MAIN));
  t.press(e2e::CTRL);
  t.release(e2e::CTRL);
  t.tap_alt();  // after the Ctrl tap: when the menu shows, Ctrl had its turn
  ASSERT_TRUE(t.wait_text(FILE_MENU));
  t.tap_alt();  // back one level: the menu closes again
  ASSERT_TRUE(t.wait_gone(FILE_MENU));
  ASSERT_TRUE(t.wait_row(24, MAIN));
  EXPECT_EQ(without_clock(t), before);
  leave(t);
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

// xterm's default of 80x24: the notice says how to leave, and Esc, F3 and Ctrl+C leave from it
// with the terminal restored.
TEST(Resize, EscF3AndCtrlCLeaveFromTheNoticeOfA24RowTerminal) {
  const struct {
    const char* name;
    void (*press)(Terminal&);
    int status;
  } cases[] = {
      {"Esc", [](Terminal& t) { t.key(e2e::ESC); }, 0},
      {"F3", [](Terminal& t) { t.key(e2e::F3); }, 0},
      {"Ctrl+C", [](Terminal& t) { t.chord('c', e2e::CTRL); }, 128 + SIGINT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::Launch l;
    l.rows = 24;
    Terminal t(l);
    ASSERT_TRUE(t.wait_text("VRC-38T needs a terminal of 80x25; this one is 80x24."));
    EXPECT_TRUE(
        t.row(1).starts_with("Make it larger, or press Esc, F3 or Ctrl+C to leave (nothing is saved).  "))
        << t.row(1);
    c.press(t);
    ASSERT_TRUE(t.wait_exit());
    EXPECT_EQ(t.exit_code(), c.status);
    EXPECT_EQ(t.restore_problem(), "");
  }
}

// A program that cannot be started is reported at once with the reason, not after the waits.
TEST(Harness, AProgramThatCannotRunIsReportedWithItsErrno) {
  EXPECT_NONFATAL_FAILURE(
      {
        e2e::Launch l;
        l.binary = "/nonexistent/vrc38t";
        Terminal t(l);
        EXPECT_TRUE(t.exited());
        EXPECT_TRUE(t.wait_gone("anything", 60000));  // at once: the screen stays blank
      },
      "cannot run: /nonexistent/vrc38t: No such file or directory");
}

// A terminal another program left non-blocking, and slow: the frame waits for room.
TEST(Output, ASlowTerminalLeftNonBlockingGetsWholeFrames) {
  e2e::Launch l;
  l.nonblocking = true;
  Terminal t(l);
  to_main_screen(t);
  t.resize(60, 20);
  ASSERT_TRUE(t.wait_text("this one is 60x20"));
  t.resize_while_output_blocked(80, 25);  // the whole page again, into a full terminal
  ASSERT_TRUE(t.wait_row(24, MAIN));
  EXPECT_EQ(t.cell(0, 1).chars[0], 0x2554u);  // the frame's corners: ╔ ╝
  EXPECT_EQ(t.cell(79, 23).chars[0], 0x255Du);
  leave(t);
  EXPECT_EQ(t.restore_problem(), "");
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

// The 16 colours with the VGA palette set for them (light gray, not the near white of the
// terminal's own 37; brown, not its yellow), which the terminal gets back at the end. The Linux
// console's palette is the VGA one already, and true colour needs none.
TEST(Colours, OtherTerminalsGetTheSixteenColoursInTheVgaPalette) {
  const std::string vga_palette =
      "\x1b]4;0;rgb:00/00/00;4;rgb:00/00/aa;2;rgb:00/aa/00;6;rgb:00/aa/aa;1;rgb:aa/00/00;"
      "5;rgb:aa/00/aa;3;rgb:aa/55/00;7;rgb:aa/aa/aa;8;rgb:55/55/55;12;rgb:55/55/ff;10;rgb:55/ff/55;"
      "14;rgb:55/ff/ff;9;rgb:ff/55/55;13;rgb:ff/55/ff;11;rgb:ff/ff/55;15;rgb:ff/ff/ff\x1b\\";
  struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> env;
    bool palette, rgb;
  } cases[] = {
      {"xterm-256color", {}, true, false},
      {"the Linux console", {{"TERM", "linux"}}, false, false},
      {"true colour", {{"COLORTERM", "truecolor"}}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::Launch l;
    l.env = c.env;
    Terminal t(l);
    ASSERT_TRUE(t.wait_text(START));
    VTermScreenCell cell = t.cell(0, 0);
    if (!c.rgb) {
      ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.fg));
      EXPECT_EQ(cell.fg.indexed.idx, 15);
    }
    EXPECT_EQ(t.output().find(vga_palette) != std::string::npos, c.palette);
    to_main_screen(t);
    leave(t);
    EXPECT_EQ(t.output().find("\x1b]104") != std::string::npos, c.palette);
    EXPECT_EQ(t.restore_problem(), "");
  }
}

// Settings of a colour display: the colour mode byte (10) says colour, the paths are the defaults.
std::string colour_settings() {
  std::string bk(80, '\0');
  bk.replace(0, 10, "\x1f\x1e\x70\x1f\x70\x4f\x70\x3f\x1e\x08");
  bk.replace(12, 14, "A:\\VRC38T\\DATA");
  bk.replace(40, 9, "A:\\VRC38T");
  return bk;
}

// A terminal without colours gets attributes only, and the program is told of a monochrome
// adapter: it takes the Black & White colours and keeps that in its settings.
TEST(Colours, WithoutColoursTheProgramSeesAMonochromeAdapter) {
  struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> env;
    std::vector<std::string> args;
    bool mono;
  } cases[] = {
      {"a colour terminal", {}, {}, false},
      {"NO_COLOR", {{"NO_COLOR", "1"}}, {}, true},
      {"NO_COLOR empty", {{"NO_COLOR", ""}}, {}, false},
      {"TERM=dumb", {{"TERM", "dumb"}}, {}, true},
      {"--mono", {}, {"--mono"}, true},
  };
  for (const auto& c : cases) {
    e2e::Launch l;
    l.env = c.env;
    l.args = c.args;
    l.files = {{"config/vrc38t/VRC38T.BK", colour_settings()}};
    Terminal t(l);
    ASSERT_TRUE(t.wait_text(START)) << c.what;
    bool coloured = false;
    for (int y = 0; y < 25; y++)
      for (int x = 0; x < 80; x++) {
        VTermScreenCell cell = t.cell(x, y);
        if (!VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) || !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) coloured = true;
      }
    EXPECT_EQ(coloured, !c.mono) << c.what;
    if (c.mono) {
      EXPECT_TRUE(t.cell(0, 0).attrs.bold) << c.what;  // the frame's bright white
    }
    to_main_screen(t);
    leave(t);
    std::string bk = read_file(t.config_home() + "/vrc38t/VRC38T.BK");
    ASSERT_EQ(bk.size(), 80u) << c.what;
    EXPECT_EQ(bk[10], c.mono ? 1 : 0) << c.what;
  }
}

// What cannot start is refused before the terminal is touched: a message, status 2, and not one
// control sequence.
TEST(CommandLine, ABadConfigurationOrCommandLineIsRefusedBeforeTheTerminalIsTouched) {
  struct {
    const char* what;
    std::vector<std::string> args;
    std::string config;
    const char* says;
  } cases[] = {
      {"a wrong line in the configuration",
       {},
       "[drives]\nA = \"/x\"\nB = 5\n",
       "vrc38t.toml:3: [drives] B must be"},
      {"a syntax error in it", {}, "[ports\n", "vrc38t.toml:1: "},
      {"--config names a missing file", {"--config", "missing.toml"}, "", "missing.toml: No such file"},
      {"an unknown option", {"--bogus"}, "", "unknown option '--bogus'"},
  };
  for (const auto& c : cases) {
    e2e::Launch l;
    l.args = c.args;
    if (!c.config.empty()) l.files = {{"config/vrc38t/vrc38t.toml", c.config}};
    Terminal t(l);
    ASSERT_TRUE(t.wait_exit()) << c.what;
    EXPECT_EQ(t.exit_code(), 2) << c.what;
    EXPECT_NE(t.output().find(c.says), std::string::npos) << c.what << ": " << t.output();
    EXPECT_EQ(t.output().find('\x1b'), std::string::npos) << c.what << ": " << t.output();
  }
}

// The kitty keyboard mode is pushed and not popped since.
bool kitty_mode_on(const std::string& out) {
  size_t push = out.rfind("\x1b[>27u"), pop = out.rfind("\x1b[<u");
  return push != std::string::npos && (pop == std::string::npos || pop < push);
}

TEST_P(EachKeyboard, GoToDosRunsTheShellInTheNormalScreenAndComesBack) {
  e2e::Launch l = launch();
  l.env = {{"SHELL", "/bin/sh"}, {"PS1", "$ "}};
  Terminal t(l);
  to_main_screen(t);
  t.tap_alt();
  ASSERT_TRUE(t.wait_text("Go to dos"));
  // In kitty only the press: its release would come in the shell's keyboard mode, as plain text.
  if (GetParam() == e2e::KITTY)
    t.send("\x1b[103u");
  else
    t.type("g");
  ASSERT_TRUE(t.wait_text("$ "));
  EXPECT_FALSE(t.alternate_screen());
  EXPECT_TRUE(t.cursor_visible());
  EXPECT_FALSE(kitty_mode_on(t.output())) << "the shell gets the keyboard as it was";
  // The shell escape's box stands above the prompt, which starts on row 5.
  EXPECT_NE(t.row(2).find("Type EXIT to return to ZEP"), std::string::npos) << t.screen();
  EXPECT_EQ(t.row(5).rfind("$ ", 0), 0u) << t.screen();
  t.send("echo shell-$((6*7))\r");  // the shell's terminal is in cooked mode again
  ASSERT_TRUE(t.wait_text("shell-42"));
  t.send("exit\r");
  ASSERT_TRUE(t.wait_row(24, MAIN));
  EXPECT_TRUE(t.alternate_screen());
  EXPECT_EQ(kitty_mode_on(t.output()), GetParam() == e2e::KITTY);
  EXPECT_EQ(t.screen().find("shell-42"), std::string::npos);
  // The main screen is all there again: the menu bar, the frame, the channel numbers.
  EXPECT_NE(t.row(0).find("File  Model  Edit  Program  Setup"), std::string::npos) << t.screen();
  EXPECT_EQ(t.cell(0, 1).chars[0], 0x2554u);
  EXPECT_EQ(cells(t, 10, 21, 2), "15");
  leave(t);
  EXPECT_EQ(t.restore_problem(), "");
}

}  // namespace
