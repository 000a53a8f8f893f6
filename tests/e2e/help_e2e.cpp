// The help in a real terminal, from the help file the program installs into drive A:.
#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "e2e/pty_terminal.hpp"

using e2e::read_file;

namespace {

// The screen without the clock row, which moves on by itself.
std::string without_clock(e2e::Terminal& t) {
  std::string s;
  for (int y = 0; y < 25; y++)
    if (y != 23) s += t.row(y) + "\n";
  return s;
}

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

// The characters of n cells from (x, y); anything outside ASCII as '?'.
std::string cells(e2e::Terminal& t, int x, int y, int n) {
  std::string s;
  for (int i = 0; i < n; i++) {
    uint32_t c = t.cell(x + i, y).chars[0];
    s += c == 0 ? ' ' : c < 128 ? char(c) : '?';
  }
  return s;
}

bool same_background(e2e::Terminal& t, int x1, int y1, int x2, int y2) {
  VTermScreenCell a = t.cell(x1, y1), b = t.cell(x2, y2);
  return vterm_color_is_equal(&a.bg, &b.bg);
}

void start_main_screen(e2e::Terminal& t) {
  ASSERT_TRUE(t.wait_text("Press any key to start."));
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_row(24, "Arrows:Move  Alt:Menu  F2:Frequency List"));
}

void leave(e2e::Terminal& t) {
  t.key(e2e::F3);
  ASSERT_TRUE(t.wait_text("Return to Dos !"));
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_exit());
  EXPECT_EQ(t.exit_code(), 0);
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
  leave(t);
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
  leave(t);
}

}  // namespace
