// SPDX-License-Identifier: GPL-3.0-or-later
// The editors of the extended edit mode in a real terminal: a frequency typed into the RF
// frequency table, picked for channel 1, its signalling entry changed, saved and loaded back.
#include <string>

#include <gtest/gtest.h>

#include "e2e/pty_terminal.hpp"

using e2e::read_file;

namespace {

TEST(EditorsE2E, TypedFrequencyAndNewCodeReachTheChannelAndSurviveSaveAndLoad) {
  e2e::Launch launch;
  launch.args = {"fmake"};
  launch.files = {{"data/vrc38t/A/VRC38T/vrc38t.kdf", VRC38T_ACCESS_CODE}};
  launch.dirs = {"data/vrc38t/A/VRC38T/DATA"};
  e2e::Terminal t(launch);
  ASSERT_TRUE(t.wait_text("Press any key to start."));
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_row(24, "Arrows:Move  Alt:Menu"));

  // The Edit pull-down with the items of the extended edit mode.
  t.tap_alt();
  ASSERT_TRUE(t.wait_row(2, "Load"));
  t.key(e2e::RIGHT);
  t.key(e2e::RIGHT);
  ASSERT_TRUE(t.wait_row(5, "│ Signalling table │"));
  EXPECT_NE(t.row(2).find("│ Key assignment   │"), std::string::npos);
  EXPECT_NE(t.row(3).find("│ Optional feature │"), std::string::npos);
  EXPECT_NE(t.row(4).find("│ Frequency table  │"), std::string::npos);
  EXPECT_NE(t.row(6).find("└──────────────────┘"), std::string::npos);

  // 146.5213 MHz lies nearer the 5 kHz grid: 146.52000 with the 5.00k step.
  t.type("f");
  ASSERT_TRUE(t.wait_text("RF Frequency Table"));
  t.type("146.5213");
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_row(10, "1 [146.52000]MHz STEP [5.00k]"));
  t.key(e2e::ESC);
  ASSERT_TRUE(t.wait_gone("RF Frequency Table"));
  ASSERT_TRUE(t.wait_row(24, "Arrows:Move  Alt:Menu"));

  // Channel 1 takes entry 1 from the frequency list.
  t.key(e2e::F2);
  ASSERT_TRUE(t.wait_row(6, "146.52000"));
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_row(7, "146.52000 146.52000   1   67.0   1   67.0"));

  // Its signalling entry 1 becomes D023N.
  t.tap_alt();
  ASSERT_TRUE(t.wait_row(2, "Key assignment"));
  t.type("s");
  ASSERT_TRUE(t.wait_text("Signalling Table"));
  t.type("D023");
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_row(10, "1[D023N]"));
  t.key(e2e::ESC);  // the window covered row 7
  ASSERT_TRUE(t.wait_row(7, "146.52000 146.52000   1  D023N   1  D023N"));

  std::string saved = e2e::save_with_f4(t);
  ASSERT_EQ(saved.size(), 1074u);
  EXPECT_EQ(saved.substr(50 + 0x110, 8), std::string("\x00\x20\x65\x14\x00\x20\x65\x14", 8));
  EXPECT_EQ(saved.substr(50 + 0x220, 2), "\x23\x80");

  // Channel 1 deleted, then the file loaded back.
  t.key(e2e::F10, e2e::SHIFT);
  ASSERT_TRUE(t.wait_gone("146.52000"));
  e2e::load_file(t, "VRC38T.DAT");
  ASSERT_TRUE(t.wait_row(7, "146.52000 146.52000   1  D023N   1  D023N"));

  e2e::leave(t);
  EXPECT_EQ(t.restore_problem(), "");
}

}  // namespace
