// SPDX-License-Identifier: GPL-3.0-or-later
// The colour model: defaults, the Black & White set, the colour table, the COM2 check.
#include <cstring>
#include <string>

#include "core/state.hpp"
#include "setup/colours.hpp"
#include "support/harness.hpp"

using namespace harness;

namespace {

// Checks the colour setup functions by comparing the ten attribute bytes in use and the ten table
// bytes as strings. Each test starts from colour_defaults, except the one that varies the serial
// port count.
std::string attrs() { return std::string(reinterpret_cast<char*>(g.setup.attr), COLOUR_SLOTS); }
std::string table() { return std::string(reinterpret_cast<char*>(g.setup.colour_table), COLOUR_SLOTS); }

const std::string defaults = "\x1F\x6F\x5F\x2F\x3F\x4E\x7F\x7F\x0E\x01";
// The explicit length 10 keeps the final zero byte, where a plain literal would stop after nine.
const std::string black_white = std::string("\x0F\x70\x70\x70\x0F\x0F\x0F\x0F\x0F\x00", 10);

struct Colours : Fixture {};

TEST_F(Colours, DefaultsGoIntoTheTableAndTheWorkingAttributes) {
  colour_defaults();
  EXPECT_EQ(table(), defaults);
  EXPECT_EQ(attrs(), defaults);
  EXPECT_EQ(g.setup.warning_attr, 0x4E);
}

TEST_F(Colours, BlackAndWhiteLeavesTheTableAndApplyingItBringsItBack) {
  colour_defaults();
  // Both edits differ from the defaults (0x1F and 0x4E), so applying the defaults instead of the
  // table would fail the last checks.
  g.setup.colour_table[COLOUR_BACK] = 0x17;
  g.setup.colour_table[COLOUR_MESSAGE] = 0x4F;
  const std::string edited = table();
  black_white_set();
  EXPECT_EQ(attrs(), black_white);
  EXPECT_EQ(g.setup.warning_attr, 0x0F);
  EXPECT_EQ(table(), edited);
  apply_colour_table();
  EXPECT_EQ(attrs(), edited);
  EXPECT_EQ(g.setup.warning_attr, 0x4F);  // the general message color feeds both
}

TEST_F(Colours, Com2IsPresentWithTwoSerialPortsOrMore) {
  for (int ports = 0; ports <= 4; ports++) {
    set_equipment(equipment_word(false, ports, 1));
    EXPECT_EQ(com2_present(), ports >= 2) << ports;
  }
}

}  // namespace
