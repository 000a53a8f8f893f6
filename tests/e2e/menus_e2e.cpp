// The menu bar in a real terminal: opened by the Alt tap of each keyboard protocol.
#include <gtest/gtest.h>

#include "e2e/pty_terminal.hpp"

namespace {

// The screen without the clock row, which moves on by itself.
std::string without_clock(e2e::Terminal& t) {
  std::string s;
  for (int y = 0; y < 25; y++)
    if (y != 23) s += t.row(y) + "\n";
  return s;
}

TEST(MenusE2E, AltTapOpensTheBarAndEscBringsBackTheMainScreen) {
  for (e2e::Keyboard keyboard : {e2e::LEGACY, e2e::KITTY}) {
    SCOPED_TRACE(keyboard == e2e::KITTY ? "kitty keyboard protocol" : "legacy terminal, F12");
    e2e::Launch launch;
    launch.keyboard = keyboard;
    e2e::Terminal t(launch);
    ASSERT_TRUE(t.wait_text("Press any key to start."));
    t.key(e2e::ENTER);
    ASSERT_TRUE(t.wait_row(24, "Arrows:Move  Alt:Menu"));
    std::string main_screen = without_clock(t);

    t.tap_alt();
    ASSERT_TRUE(t.wait_row(2, "Load"));
    EXPECT_NE(t.row(0).find("File"), std::string::npos);
    EXPECT_NE(t.row(24).find("Arrows:Move  Enter:Select  Alt:Abort  Esc:Main"), std::string::npos);
    t.key(e2e::RIGHT);
    ASSERT_TRUE(t.wait_row(2, "Model Confirm"));

    t.key(e2e::ESC);
    ASSERT_TRUE(t.wait_gone("Model Confirm"));
    ASSERT_TRUE(t.wait_row(24, "Arrows:Move  Alt:Menu"));
    EXPECT_EQ(without_clock(t), main_screen);

    t.key(e2e::F3);
    ASSERT_TRUE(t.wait_text("Return to Dos !"));
    t.key(e2e::ENTER);
    ASSERT_TRUE(t.wait_exit());
    EXPECT_EQ(t.exit_code(), 0);
    EXPECT_EQ(t.restore_problem(), "");
  }
}

}  // namespace
