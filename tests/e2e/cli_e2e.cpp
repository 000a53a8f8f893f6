// SPDX-License-Identifier: GPL-3.0-or-later
// The command line against ht880-sim on a real pseudo-terminal: read, write, verify and diff,
// backups, the serial trace, and what it says of bad input.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/pty_terminal.hpp"
#include "e2e/simulated_radio.hpp"

namespace fs = std::filesystem;
using e2e::Ran;
using e2e::read_file;
using e2e::SimulatedRadio;

namespace {

constexpr int HEADER = 50;  // a data file's header before the image

// A temporary home for one test: its own data and configuration directories, the cwd.
struct Home {
  e2e::TempDir temp{"cli"};
  const std::string& dir = temp.path;
  Home() { fs::create_directories(dir + "/cwd"); }
  std::string cwd() const { return dir + "/cwd"; }
  std::string backups() const { return dir + "/data/vrc38t/A/VRC38T/BACKUP"; }
  Ran run(const std::vector<std::string>& args) const {
    return e2e::run_program(
        VRC38T_BIN, args, cwd(),
        {{"HOME", dir}, {"XDG_DATA_HOME", dir + "/data"}, {"XDG_CONFIG_HOME", dir + "/config"}});
  }
  std::string file(const std::string& name) const { return cwd() + "/" + name; }
};

std::string demo_image() { return read_file(VRC38T_DATA_DIR "/demo.eep"); }

std::string with_bytes(std::string data, int at, const std::string& bytes) {
  data.replace(size_t(at), bytes.size(), bytes);
  return data;
}

std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename());
  return names;
}

TEST(CommandLineE2E, ReadWriteVerifyAndDiffNameTheFieldsThatDiffer) {
  Home home;
  SimulatedRadio radio(demo_image(), {"--latency", "0"});
  ASSERT_FALSE(radio.device.empty());
  Ran r = home.run({"read", "a.dat", "--port", radio.device});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "") << "no progress bar without a terminal";
  std::string a = read_file(home.file("a.dat"));
  ASSERT_EQ(a.size(), 1074u);
  EXPECT_EQ(a.substr(0, 6), "VRC38T");
  EXPECT_EQ(a.substr(HEADER), read_file(radio.eeprom));

  r = home.run({"verify", "a.dat", "--port", radio.device});
  EXPECT_EQ(r.status, 0) << r.out << r.err;

  // show: the edit data printout with plain line ends, from the file and from the radio.
  r = home.run({"show", "a.dat"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(" File Name        : a.dat\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("    Model Type                   : HT-880V\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("     1   146.52000 146.52000   1   67.0   1   67.0  No \n"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find_first_of("\r\f"), std::string::npos);
  Ran from_radio = home.run({"show", "--port", radio.device});
  ASSERT_EQ(from_radio.status, 0) << from_radio.err;
  EXPECT_EQ(from_radio.out.substr(from_radio.out.find("Model Type")), r.out.substr(r.out.find("Model Type")));

  // Channel 1 receives 146.55000 MHz in b.dat (BCD, least significant byte first).
  std::string b = with_bytes(a, HEADER + 0x010, std::string("\x00\x50\x65\x14", 4));
  std::ofstream(home.file("b.dat"), std::ios::binary) << b;
  r = home.run({"diff", "a.dat", "b.dat"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "channel 1 receive: a.dat 146.52000, b.dat 146.55000\n");

  r = home.run({"write", "b.dat", "--port", radio.device});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "written and verified: b.dat\n");
  std::string eeprom = read_file(radio.eeprom);
  EXPECT_EQ(eeprom.substr(0, 0x3D8), b.substr(HEADER, 0x3D8));

  r = home.run({"verify", "a.dat", "--port", radio.device});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "channel 1 receive: file 146.52000, radio 146.55000\n");
}

TEST(CommandLineE2E, ARadioThatStopsAnsweringFailsTheReadAndLeavesTheWriteUnverified) {
  Home home;
  {
    SimulatedRadio radio(demo_image(), {"--silent-after", "600"});
    Ran r = home.run({"read", "a.dat", "--port", radio.device});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("stopped answering during the read"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(home.file("a.dat")));
  }
  std::ofstream(home.file("d.dat"), std::ios::binary)
      << std::string("VRC38T\xFF\xFF\xFF\xFFV0100", 15) << std::string(35, '\xFF') << demo_image();
  {
    // The write's acknowledges (about 130 bytes) go out; the read-back stops half-way.
    SimulatedRadio radio(demo_image(), {"--silent-after", "1000"});
    Ran r = home.run({"write", "d.dat", "--no-backup", "--port", radio.device});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("written, but not verified"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  {
    SimulatedRadio radio(demo_image(), {"--silent-after", "60"});
    Ran r = home.run({"write", "d.dat", "--no-backup", "--port", radio.device});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the radio now holds a partial write and must be written again"), std::string::npos)
        << r.err;
  }
}

// The bytes of a trace without their times, a line for each change of direction (how the
// bytes fell into bursts depends on the timing).
std::string trace_bytes(const std::string& trace) {
  std::istringstream in(trace);
  std::string line, bytes;
  char direction = 0;
  while (std::getline(in, line)) {
    size_t at = line.find_first_of("<>");
    if (at == std::string::npos || at > 12) continue;
    if (line[at] != direction) bytes += std::string(bytes.empty() ? "" : "\n") + line[at];
    direction = line[at];
    std::istringstream hex(line.substr(at + 1, 48));
    std::string b;
    while (hex >> b) bytes += " " + b;
  }
  return bytes;
}

TEST(CommandLineE2E, TheCommandLineSendsTheScreensBytesAndTheTraceHidesTheMakerWord) {
  Home home;
  std::string screen_trace, cli_trace;
  {
    SimulatedRadio radio(demo_image());
    e2e::Launch l;
    l.args = {"--com1", radio.device, "--trace", home.dir + "/screen.trace"};
    e2e::Terminal t(l);
    e2e::to_main_screen(t);
    e2e::read_radio(t);
    e2e::leave(t);
  }
  {
    SimulatedRadio radio(demo_image());
    Ran r = home.run({"--trace", home.dir + "/cli.trace", "read", "a.dat", "--port", radio.device});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  screen_trace = read_file(home.dir + "/screen.trace");
  cli_trace = read_file(home.dir + "/cli.trace");
  EXPECT_NE(screen_trace.find("open COM1"), std::string::npos) << screen_trace;
  EXPECT_NE(cli_trace.find("9600 bit/s, 8 data bits, no parity, 2 stop bits"), std::string::npos);
  EXPECT_NE(cli_trace.find("close"), std::string::npos);
  EXPECT_GT(trace_bytes(cli_trace).size(), 128u * 40) << cli_trace;
  EXPECT_EQ(trace_bytes(cli_trace), trace_bytes(screen_trace));

  // The maker word goes out before the EEPROM clear: the trace names it, never its letters.
  SimulatedRadio radio(demo_image());
  e2e::Launch l;
  l.args = {"--com1", radio.device, "--trace", home.dir + "/clear.trace", "memmap"};
  l.files = {{"data/vrc38t/A/VRC38T/vrc38t.kdf", VRC38T_ACCESS_CODE}};
  e2e::Terminal t(l);
  e2e::to_main_screen(t);
  e2e::program_item(t, "c");
  ASSERT_TRUE(t.wait_text("EEPROM data will be cleared."));
  t.type("o");
  ASSERT_TRUE(t.wait_text("Done initializing the EEPROM data."));
  t.key(e2e::ENTER);
  e2e::leave(t);
  std::string clear = read_file(home.dir + "/clear.trace");
  EXPECT_NE(clear.find("> <maker word>"), std::string::npos) << clear;
  EXPECT_EQ(clear.find(VRC38T_MAKER_WORD), std::string::npos);
}

TEST(CommandLineE2E, AReadLeavesABackupAndAWriteSavesTheRadiosContentsFirst) {
  Home home;
  SimulatedRadio radio(demo_image(), {"--latency", "0"});
  Ran r = home.run({"read", "a.dat", "--port", radio.device});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> names = files_in(home.backups());
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].size(), 12u) << names[0];  // an 8.3 name: YYMMDDnn.DAT
  EXPECT_EQ(read_file(home.backups() + "/" + names[0]), read_file(home.file("a.dat")));

  r = home.run({"write", "a.dat", "--no-verify", "--port", radio.device});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "written (not verified): a.dat\n");
  EXPECT_EQ(files_in(home.backups()).size(), 2u);

  // A file that cannot be written after the read: the message says where the read is kept.
  r = home.run({"read", "no-such-dir/x.dat", "--port", radio.device});
  EXPECT_EQ(r.status, 2);
  std::vector<std::string> now = files_in(home.backups());
  ASSERT_EQ(now.size(), 3u);
  EXPECT_NE(r.err.find("what was read is kept in " + home.backups() + "/"), std::string::npos) << r.err;

  // A backup directory that cannot be made (its parent is a file) warns and keeps the read.
  fs::create_directories(home.dir + "/config/vrc38t");
  std::ofstream(home.dir + "/plain-file") << "x";
  std::ofstream(home.dir + "/config/vrc38t/vrc38t.toml")
      << "[backup]\ndirectory = \"" << home.dir << "/plain-file/backups\"\n";
  r = home.run({"read", "c.dat", "--port", radio.device});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("warning: no backup of the read"), std::string::npos) << r.err;
  EXPECT_EQ(read_file(home.file("c.dat")), read_file(home.file("a.dat")));
}

TEST(CommandLineE2E, BadInputGetsOneLineAndItsStatusAndLeavesTheRadioAlone) {
  Home home;
  SimulatedRadio radio(demo_image());
  std::string before = read_file(radio.eeprom);
  std::ofstream(home.file("short.dat"), std::ios::binary) << "VRC38T short";
  std::ofstream(home.file("foreign.dat"), std::ios::binary) << std::string(1074, 'x');
  std::ofstream(home.file("long.dat"), std::ios::binary) << "VRC38T" << std::string(4000, '\xFF');
  // The demo radio's data with another destination than its E2.
  std::ofstream(home.file("other.dat"), std::ios::binary)
      << std::string("VRC38T\xFF\xFF\xFF\xFFV0100", 15) << std::string(35, '\xFF')
      << with_bytes(demo_image(), 0x3D0, "1U");
  // A FIFO no one reads, as a trace file: the program must not wait for a reader.
  ASSERT_EQ(mkfifo(home.file("fifo").c_str(), 0600), 0);
  // A port another program holds in exclusive mode.
  int holder = open(radio.device.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(ioctl(holder, TIOCEXCL), 0);
  struct {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{"write", "missing.dat", "--port", radio.device}, 2, "missing.dat"},
      {{"write", "short.dat", "--port", radio.device}, 2, "short.dat: not a data file"},
      {{"write", "foreign.dat", "--port", radio.device},
       2,
       "foreign.dat: not a data file of this program (it does not begin with VRC38T)\n"},
      {{"show", "long.dat"}, 2, "long.dat: not a data file of this program (more than 1074 bytes; "},
      {{"diff", "short.dat", "foreign.dat"}, 2, "short.dat: not a data file"},
      {{"frobnicate"}, 2, "unknown command 'frobnicate'"},
      {{"read", "--bogus", "x.dat"}, 2, "--bogus"},
      {{"read"}, 2, "FILE is required"},
      {{"read", "x.dat", "--port", "/nonexistent/tty"}, 1, "/nonexistent/tty: No such file or directory"},
      {{"read", "x.dat", "--port", radio.device}, 1, "busy"},
      {{"--trace", "fifo", "read", "x.dat", "--port", radio.device}, 2, "--trace fifo: "},
  };
  for (const auto& c : cases) {
    std::string line = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    Ran r = home.run(c.args);
    EXPECT_EQ(r.status, c.status) << line << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << line << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << line << ": " << r.err;
    EXPECT_EQ(r.out, "") << line;
  }
  close(holder);
  // A radio whose destination is not the file's is left alone, and the message says which differs.
  Ran r = home.run({"write", "other.dat", "--port", radio.device});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(
      r.err,
      "vrc38t: the radio is of another model or destination than the file; --force writes it all the same\n");
  EXPECT_FALSE(fs::exists(home.file("x.dat")));
  EXPECT_EQ(read_file(radio.eeprom), before);
}

// The radio's line hangs up part-way (its simulator closes the pseudo-terminal, as a pulled
// cable does): the message names the device and the pulled cable, and for a write the partial
// write; a radio that falls silent keeps its own message (above).
TEST(CommandLineE2E, APulledCableIsSaidAsSuch) {
  Home home;
  std::ofstream(home.file("d.dat"), std::ios::binary)
      << std::string("VRC38T\xFF\xFF\xFF\xFFV0100", 15) << std::string(35, '\xFF')
      << with_bytes(demo_image(), 0x010, std::string("\x00\x50\x65\x14", 4));
  // Answer bytes before the pull: programming mode and identify, then 40 blocks read (header,
  // data, acknowledgement) or written (an acknowledgement each).
  const struct {
    std::vector<std::string> args;
    int bytes;
    const char* says;  // after "vrc38t: DEVICE: the cable was unplugged"
  } cases[] = {
      {{"read", "a.dat"}, 1 + 9 + 40 * 13, " during the read\n"},
      {{"write", "d.dat", "--no-backup"},
       1 + 9 + 40,
       ": the write did not end: the radio now holds a partial write and must be written again\n"},
      {{"write", "d.dat"}, 1 + 9 + 40 * 13, " while the radio's contents were saved; nothing written\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + std::to_string(c.bytes));
    SimulatedRadio radio(demo_image(), {"--hang-up-after", std::to_string(c.bytes)});
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--port", radio.device});
    Ran r = home.run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vrc38t: " + radio.device + ": the cable was unplugged" + c.says);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(home.file("a.dat")));
  }
}

// Ctrl+C in the terminal ends a command at the next block and says that it was stopped, not
// that the radio stopped answering; a read stopped so writes no file.
TEST(CommandLineE2E, CtrlCStopsACommandAndSaysSo) {
  SimulatedRadio radio(demo_image(), {"--latency", "5"});
  struct {
    std::vector<std::string> args;
    const char* phase;  // what the progress bar shows when Ctrl+C comes
    const char* says;
  } cases[] = {
      {{"read", "x.dat", "--port", radio.device}, "reading [", "vrc38t: stopped during the read\r\n"},
      {{"read", "x.dat", "--verify", "--port", radio.device},
       "reading [",
       "vrc38t: stopped during the read\r\n"},
      {{"write", "w.dat", "--port", radio.device},
       "saving the radio's contents [",
       "vrc38t: stopped while the radio's contents were saved; nothing written\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[2]);
    e2e::Launch launch;
    launch.args = c.args;
    launch.files = {{"cwd/w.dat", std::string("VRC38T\xFF\xFF\xFF\xFFV0100", 15) + std::string(35, '\xFF') +
                                      demo_image()}};
    e2e::Terminal t(launch);
    ASSERT_TRUE(t.wait_text(c.phase));
    t.send("\x03");
    ASSERT_TRUE(t.wait_exit());
    EXPECT_EQ(t.exit_code(), 1);
    EXPECT_NE(t.output().find(c.says), std::string::npos) << t.output();
    EXPECT_EQ(t.output().find("stopped answering"), std::string::npos) << t.output();
    EXPECT_FALSE(fs::exists(t.cwd() + "/x.dat"));
  }
  EXPECT_EQ(read_file(radio.eeprom), demo_image());
}

// A data file given to the simulated radio as its EEPROM is refused by name.
TEST(CommandLineE2E, TheSimulatedRadioSaysWhyItRefusesAnEepromFile) {
  Home home;
  std::ofstream(home.file("radio.dat"), std::ios::binary)
      << std::string("VRC38T\xFF\xFF\xFF\xFFV0100", 15) << std::string(35, '\xFF') << demo_image();
  Ran r = e2e::run_program(HT880_SIM_BIN, {"--pty", "--eeprom", "radio.dat"}, home.cwd());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ht880-sim: radio.dat: not an EEPROM image (an EEPROM file holds exactly 1024 bytes)\n");
}

}  // namespace
