// SPDX-License-Identifier: GPL-3.0-or-later
// The service modes: the keywords on the command line and the key file that confirms them.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/service_modes.hpp"
#include "core/state.hpp"
#include "support/harness.hpp"

using namespace harness;

namespace {

const std::string code = VRC38T_ACCESS_CODE;

TEST(CommandLine, KeywordsAreRecognisedOnlyInTheirPositions) {
  struct Case {
    std::vector<const char*> args;
    int memmap, fmake;
  } cases[] = {
      {{"vrc38t"}, 0, 0},
      {{"vrc38t", "memmap"}, 1, 0},
      {{"vrc38t", "MEMMAP"}, 1, 0},
      {{"vrc38t", "MemMap"}, 1, 0},
      {{"vrc38t", "x", "memmap"}, 0, 0},
      {{"vrc38t", "fmake"}, 0, 1},
      {{"vrc38t", "x", "FMAKE"}, 0, 1},
      {{"vrc38t", "memmap", "fmake"}, 1, 1},
      {{"vrc38t", "fmake", "memmap"}, 0, 1},
      {{"vrc38t", "x", "y", "fmake"}, 0, 0},
      {{"vrc38t", "memmapx"}, 0, 0},
  };
  for (Case& c : cases) {
    std::string trace;
    for (const char* a : c.args) trace += std::string(a) + " ";
    SCOPED_TRACE(trace);
    g = State{};
    evaluate_command_line(int(c.args.size()), const_cast<char**>(c.args.data()));
    EXPECT_EQ(g.frame.memmap_mode, c.memmap);
    EXPECT_EQ(g.frame.fmake_mode, c.fmake);
  }
}

struct KeyFile : Fixture {};

TEST_F(KeyFile, PathJoinsTheHelpPathWithABackslashUnlessItIsADriveRoot) {
  struct Case {
    const char* help_path;
    const char* path;
  } cases[] = {
      {"A:\\VRC38T", "A:\\VRC38T\\vrc38t.kdf"},
      {"A:\\", "A:\\vrc38t.kdf"},
      {"B:\\A", "B:\\A\\vrc38t.kdf"},
  };
  for (const Case& c : cases) {
    strcpy(g.frame.help_path, c.help_path);
    char path[64];
    key_file_path(path, sizeof path);
    EXPECT_STREQ(path, c.path);
  }
}

TEST_F(KeyFile, OnlyTheAccessCodeInTheFirst12BytesPasses) {
  ASSERT_EQ(code.size(), 12u);
  std::string wrong = code;
  wrong[11] ^= 1;
  struct Case {
    const char* what;
    bool present;
    std::string bytes;
    int result;
  } cases[] = {
      {"the code", true, code, 0},
      {"the code and more", true, code + "trailing bytes", 0},
      {"wrong last byte", true, wrong, 1},
      {"11 bytes", true, code.substr(0, 11), 1},
      {"empty", true, "", 1},
      {"missing", false, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    std::filesystem::create_directories(drive_path('A') + "/VRC38T");
    if (c.present) write_host_file(drive_path('A') + "/VRC38T/vrc38t.kdf", c.bytes);
    strcpy(g.frame.help_path, "A:\\VRC38T");
    EXPECT_EQ(key_file_check(), c.result);
  }
}

TEST_F(KeyFile, BareDriveRootFindsTheFileInTheRoot) {
  write_host_file(drive_path('A') + "/vrc38t.kdf", code);
  strcpy(g.frame.help_path, "A:\\");
  EXPECT_EQ(key_file_check(), 0);
  strcpy(g.frame.help_path, "A:\\VRC38T");
  EXPECT_EQ(key_file_check(), 1);
}

// A FIFO as the key file fails the check at once: nothing waits for a writer.
TEST_F(KeyFile, AFifoFailsAtOnce) {
  Fifo fifo(drive_path('A') + "/vrc38t.kdf");
  strcpy(g.frame.help_path, "A:\\");
  EXPECT_EQ(key_file_check(), 1);
  EXPECT_FALSE(fifo.waited());
}

}  // namespace
