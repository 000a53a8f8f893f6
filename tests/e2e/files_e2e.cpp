// SPDX-License-Identifier: GPL-3.0-or-later
// Data files in a real terminal: F4 saves into the default drive A:, Load brings a file back.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "e2e/pty_terminal.hpp"

using e2e::read_file;

namespace {

TEST(FilesE2E, F4SavesIntoDriveAAndLoadUndoesAChange) {
  e2e::Terminal t;
  ASSERT_NO_FATAL_FAILURE(e2e::to_main_screen(t));
  std::string data = t.data_home() + "/vrc38t/A/VRC38T/DATA";

  t.key(e2e::F4);
  ASSERT_TRUE(t.wait_text("Save file name : VRC38T.DAT"));
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_gone("Save file name"));
  ASSERT_TRUE(t.wait_gone("Please wait"));  // the main screen again: the save has ended
  std::string saved = read_file(data + "/VRC38T.DAT");
  ASSERT_EQ(saved.size(), 1074u);
  EXPECT_EQ(saved.substr(0, 6), "VRC38T");
  EXPECT_EQ(saved.substr(10, 5), "V0100");

  // The same data with channel 1 on 462.5625 MHz (BCD in 10 Hz, least significant byte first).
  std::string radio1 = saved;
  radio1.replace(50 + 0x10, 8, "\x50\x62\x25\x46\x50\x62\x25\x46", 8);
  std::ofstream(data + "/RADIO1.DAT", std::ios::binary) << radio1;

  e2e::load_file(t, "RADIO1.DAT");
  ASSERT_TRUE(t.wait_row(7, "462.5625"));
  t.key(e2e::F10, e2e::SHIFT);  // delete channel 1
  ASSERT_TRUE(t.wait_gone("462.5625"));
  e2e::load_file(t, "RADIO1.DAT");
  ASSERT_TRUE(t.wait_row(7, "462.5625"));
  EXPECT_EQ(read_file(data + "/RADIO1.DAT"), radio1);

  e2e::leave(t);
}

}  // namespace
