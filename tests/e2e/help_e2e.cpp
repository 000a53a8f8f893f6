// SPDX-License-Identifier: GPL-3.0-or-later
// The help in a real terminal, from the help file the program installs into drive A:.
#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "e2e/pty_terminal.hpp"

using e2e::cells;
using e2e::read_file;
using e2e::without_clock;

namespace {

// Page k of a help file as the file holds it: its title and its first text line.
struct PageText {
  std::string title, first_line;
};
PageText page_of(const std::string& file, int k) {
  size_t at = 0;
  for (int i = 0; i <= k; i++) at = file.find('\0', at) + 1;
  size_t title_end = file.find("\r\n", at);
  size_t text = title_end + 4;  // the title's line end and the empty line after it
  return {file.substr(at, title_end - at), file.substr(text, file.find("\r\n", text) - text)};
}

bool same_background(e2e::Terminal& t, int x1, int y1, int x2, int y2) {
  VTermScreenCell a = t.cell(x1, y1), b = t.cell(x2, y2);
  return vterm_color_is_equal(&a.bg, &b.bg);
}

// The main screen, on channel 1's Receive column.
void start_main_screen(e2e::Terminal& t) {
  e2e::to_main_screen(t);
  ASSERT_TRUE(t.wait_row(24, "Arrows:Move  Alt:Menu  F2:Frequency List"));
}

// F3 and Ok, and the terminal as it was.
void leave_restored(e2e::Terminal& t) {
  e2e::leave(t);
  EXPECT_EQ(t.restore_problem(), "");
}

TEST(HelpE2E, F1OnTheReceiveColumnOpensItsPageThenTheChannelInformationIndex) {
  e2e::Terminal t;
  start_main_screen(t);
  std::string installed = read_file(t.data_home() + "/vrc38t/A/VRC38T/VRC38T.HLP");
  ASSERT_FALSE(installed.empty());
  EXPECT_EQ(installed, read_file(VRC38T_DATA_DIR "/VRC38T.HLP"));
  PageText page = page_of(installed, 21);
  ASSERT_EQ(page.title, "Frequency Receive/Transmit");
  std::string main_screen = without_clock(t);

  t.key(e2e::F1);
  ASSERT_TRUE(t.wait_row(8, "< " + page.title + " >"));
  std::string title = "< " + page.title + " >";
  EXPECT_EQ(cells(t, 5, 8, int(title.size())), title);
  EXPECT_EQ(cells(t, 4, 9, int(page.first_line.size())), page.first_line);
  ASSERT_TRUE(t.wait_row(24, "F1:Help Index"));

  t.key(e2e::F1);
  ASSERT_TRUE(t.wait_row(8, "< Channel Information Index >"));
  EXPECT_NE(t.row(9).find("Frequency Receive/Transmit"), std::string::npos);
  EXPECT_NE(t.row(10).find("ST/DST"), std::string::npos);
  // The first entry in the selection bar, the second not.
  EXPECT_FALSE(same_background(t, 24, 9, 24, 10));
  EXPECT_TRUE(same_background(t, 24, 10, 24, 11));

  t.key(e2e::ESC);
  ASSERT_TRUE(t.wait_gone("Channel Information Index"));
  ASSERT_TRUE(t.wait_row(24, "Arrows:Move  Alt:Menu  F2:Frequency List"));
  EXPECT_EQ(without_clock(t), main_screen);
  leave_restored(t);
}

TEST(HelpE2E, AHelpFileRemovedBeforeTheFirstF1IsReportedAndReadOnceItIsBack) {
  e2e::Terminal t;
  start_main_screen(t);
  std::string path = t.data_home() + "/vrc38t/A/VRC38T/VRC38T.HLP";
  std::string installed = read_file(path);
  ASSERT_FALSE(installed.empty());
  ASSERT_EQ(std::remove(path.c_str()), 0);
  std::string main_screen = without_clock(t);

  t.key(e2e::F1);
  ASSERT_TRUE(t.wait_text("Help file not found. Press any key."));
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_gone("Help file not found."));
  EXPECT_EQ(without_clock(t), main_screen);

  std::ofstream(path, std::ios::binary) << installed;
  t.key(e2e::F1);
  ASSERT_TRUE(t.wait_row(8, "< Frequency Receive/Transmit >"));
  t.key(e2e::ESC);
  ASSERT_TRUE(t.wait_gone("Frequency Receive/Transmit >"));
  leave_restored(t);
}

}  // namespace
