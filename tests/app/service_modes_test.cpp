// SPDX-License-Identifier: GPL-3.0-or-later
// The service modes: the keywords on the command line and the key file that confirms them.
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/service_modes.hpp"
#include "cli/cli.hpp"
#include "core/state.hpp"
#include "host/options.hpp"
#include "support/harness.hpp"

using namespace harness;

namespace {

const std::string code = VRC38T_ACCESS_CODE;

// The words after the host options as the program takes them at its start: the service modes
// they ask for, in either case and only in their places, or the refusal of a command mistyped
// (exit status 2); other words are ignored.
TEST(CommandLine, WordsGiveTheirServiceModesOrTheRefusalOfAMistypedCommand) {
  struct Case {
    std::vector<const char*> words;
    int memmap, fmake;
    const char* refusal;  // nullptr: the program starts
  } cases[] = {
      {{}, 0, 0, nullptr},
      {{"memmap"}, 1, 0, nullptr},
      {{"MEMMAP"}, 1, 0, nullptr},
      {{"MeMMaP"}, 1, 0, nullptr},
      {{"x", "memmap"}, 0, 0, nullptr},  // memmap counts first only
      {{"memmapx"}, 0, 0, nullptr},
      {{"fmake"}, 0, 1, nullptr},
      {{"x", "fmake"}, 0, 1, nullptr},
      {{"x", "FMAKE"}, 0, 1, nullptr},
      {{"x", "y", "fmake"}, 0, 0, nullptr},  // fmake counts first or second only
      {{"memmap", "FMAKE"}, 1, 1, nullptr},
      {{"fmake", "memmap"}, 0, 1, nullptr},
      {{"frobnicate", "fmake"}, 0, 1, nullptr},
      {{"x", "raed"}, 0, 0, nullptr},  // only a first word is taken for a command mistyped
      {{"raed"},
       0,
       0,
       "vrc38t: unknown command 'raed': did you mean read? (vrc38t --help lists the commands)\n"},
      {{"rite", "a.dat"}, 0, 0, "did you mean write?"},
      {{"exprot"}, 0, 0, "did you mean export?"},
      {{"READ"}, 0, 0, "did you mean read?"},
      {{"Clone"}, 0, 0, "did you mean clone?"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"vrc38t"};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    std::string line;
    for (const char* w : c.words) line += std::string(w) + " ";
    SCOPED_TRACE(line);
    HostOptions opt;
    std::ostringstream out, err;
    int status = parse_host_options(int(argv.size()), argv.data(), opt, out, err, cli_commands);
    if (c.refusal) {
      EXPECT_EQ(status, 2);
      EXPECT_NE(err.str().find(c.refusal), std::string::npos) << err.str();
      continue;
    }
    ASSERT_EQ(status, -1) << err.str();
    EXPECT_EQ(err.str(), "");
    std::vector<char*> args;
    for (std::string& a : opt.args) args.push_back(a.data());
    g = State{};
    evaluate_command_line(int(args.size()), args.data());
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
