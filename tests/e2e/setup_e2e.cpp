// SPDX-License-Identifier: GPL-3.0-or-later
// The Setup menu's colours in a real terminal: a colour changed in the colour dialog is kept in
// the settings file and draws the main screen at the next start; a monochrome display refuses it.
#include <string>

#include <gtest/gtest.h>

#include "e2e/pty_terminal.hpp"

using e2e::read_file;

namespace {

// A blank cell of the main screen, in the display back color.
constexpr int MAIN_X = 40, MAIN_Y = 22;

uint32_t rgb(const VTermColor& c) { return uint32_t(c.rgb.red << 16 | c.rgb.green << 8 | c.rgb.blue); }

// F3 and Ok, and the terminal as it was.
void leave_restored(e2e::Terminal& t) {
  e2e::leave(t);
  EXPECT_EQ(t.restore_problem(), "");
}

TEST(SetupE2E, AChangedColourIsKeptInTheSettingsFileAndDrawsTheMainScreenAtTheNextStart) {
  e2e::Launch launch;
  launch.env = {{"COLORTERM", "truecolor"}};
  std::string bk;
  {
    e2e::Terminal t(launch);
    e2e::to_main_screen(t);
    e2e::menu_item(t, e2e::SETUP_MENU, "d");
    ASSERT_TRUE(t.wait_text("Display Color Mode"));
    t.type("c");
    ASSERT_TRUE(t.wait_row(7, "Display back color        : Blue"));
    EXPECT_EQ(rgb(t.cell(MAIN_X, MAIN_Y).bg), 0x0000AAu);  // the preview behind the dialog
    t.key(e2e::F2);
    ASSERT_TRUE(t.wait_row(7, "Display back color        : Green"));
    EXPECT_EQ(rgb(t.cell(MAIN_X, MAIN_Y).bg), 0x00AA00u);
    t.key(e2e::ESC);
    ASSERT_TRUE(t.wait_row(24, "Arrows:Move  Alt:Menu"));
    EXPECT_EQ(rgb(t.cell(MAIN_X, MAIN_Y).bg), 0x00AA00u);
    leave_restored(t);
    bk = read_file(t.config_home() + "/vrc38t/VRC38T.BK");
  }
  ASSERT_EQ(bk.size(), 80u);
  EXPECT_EQ(bk.substr(0, 10), "\x2F\x6F\x5F\x2F\x3F\x4E\x7F\x7F\x0E\x01");
  EXPECT_EQ(bk[10], 0);  // Color

  launch.files = {{"config/vrc38t/VRC38T.BK", bk}};
  e2e::Terminal t(launch);
  e2e::to_main_screen(t);
  VTermScreenCell c = t.cell(MAIN_X, MAIN_Y);
  EXPECT_EQ(rgb(c.bg), 0x00AA00u);
  EXPECT_EQ(rgb(c.fg), 0xFFFFFFu);
  EXPECT_EQ(rgb(t.cell(MAIN_X, 24).bg), 0x00AA00u);  // the status row, screen border info. color
  leave_restored(t);
}

TEST(SetupE2E, AMonochromeDisplayRefusesColourWithItsBox) {
  e2e::Launch launch;
  launch.args = {"--mono"};
  e2e::Terminal t(launch);
  e2e::to_main_screen(t);
  e2e::menu_item(t, e2e::SETUP_MENU, "d");
  ASSERT_TRUE(t.wait_text("This display is monochrome CRT."));
  EXPECT_NE(t.screen().find("Can not setup color."), std::string::npos);
  EXPECT_EQ(t.screen().find("Display Color Mode"), std::string::npos);
  t.type("c");
  ASSERT_TRUE(t.wait_row(24, "Arrows:Move  Alt:Menu"));
  EXPECT_EQ(t.screen().find("monochrome"), std::string::npos);
  leave_restored(t);
  std::string bk = read_file(t.config_home() + "/vrc38t/VRC38T.BK");
  ASSERT_EQ(bk.size(), 80u);
  EXPECT_EQ(bk[10], 1);
}

}  // namespace
