// SPDX-License-Identifier: GPL-3.0-or-later
// The command line against ht880-sim on a real pseudo-terminal: read, write, verify and diff,
// backups, the serial trace, and what it says of bad input.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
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
  // stdout_to: as run_program's.
  Ran run(const std::vector<std::string>& args, const std::string& stdout_to = "") const {
    return e2e::run_program(
        VRC38T_BIN, args, cwd(),
        {{"HOME", dir}, {"XDG_DATA_HOME", dir + "/data"}, {"XDG_CONFIG_HOME", dir + "/config"}}, stdout_to);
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

// A trace whose file takes nothing (a FIFO to a log viewer that stopped reading, a full disk)
// never holds up the radio: the read goes through, and the end says what the trace lost, with
// the status of lost output.
TEST(CommandLineE2E, ATraceThatCannotBeWrittenNeverStallsTheLinkAndSaysWhatItLost) {
  Home home;
  SimulatedRadio radio(demo_image(), {"--latency", "0"});
  ASSERT_EQ(mkfifo(home.file("fifo").c_str(), 0600), 0);
  // The reader is there, and its pipe is full: it takes nothing more.
  int pipe_end = open(home.file("fifo").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(pipe_end, 0);
  std::string filler(4096, '-');
  while (write(pipe_end, filler.data(), filler.size()) > 0) {}
  struct {
    const char* trace;
    std::string says;
  } cases[] = {
      {"fifo", " lines left out: its reader did not take them in time\n"},
      {"/dev/full", "cut short: No space left on device ("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trace);
    fs::remove(home.file("x.dat"));
    Ran r = home.run({"--trace", c.trace, "read", "x.dat", "--port", radio.device});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind(std::string("vrc38t: --trace ") + c.trace + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(read_file(home.file("x.dat")).substr(HEADER), demo_image());
  }
  // Nothing of the trace went in after the filler.
  std::string in;
  char buffer[4096];
  for (ssize_t n; (n = read(pipe_end, buffer, sizeof buffer)) > 0;) in.append(buffer, size_t(n));
  close(pipe_end);
  EXPECT_EQ(in.find_first_not_of('-'), std::string::npos);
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

// Today's prefix of the backup names, YYMMDD.
std::string backup_prefix_today() {
  time_t now = time(nullptr);
  tm t;
  localtime_r(&now, &t);
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "%02d%02d%02d", t.tm_year % 100, t.tm_mon + 1, t.tm_mday);
  return prefix;
}

// A name of the day taken out of turn (its last one) never holds up the backups: the first free
// name is taken. A day whose names are all taken, and a BACKUP that is no directory, are said in
// words; the read is kept and the write is not started.
TEST(CommandLineE2E, BackupsTakeTheFirstFreeNameAndSayWhyTheyCannot) {
  Home home;
  SimulatedRadio radio(demo_image(), {"--latency", "0"});
  std::string day = backup_prefix_today();
  fs::create_directories(home.backups());
  std::ofstream(home.backups() + "/" + day + "ZZ.DAT") << "stray";
  Ran r = home.run({"read", "a.dat", "--port", radio.device});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  if (backup_prefix_today() != day) GTEST_SKIP() << "the day changed during the test";
  EXPECT_EQ(read_file(home.backups() + "/" + day + "00.DAT"), read_file(home.file("a.dat")));

  const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int n = 0; n < 36 * 36; n++)
    std::ofstream(home.backups() + "/" + day + digits[n / 36] + digits[n % 36] + ".DAT") << "taken";
  std::string full = home.backups() + ": all 1296 backup names of the day (" + day + "xx.DAT) are taken";
  r = home.run({"read", "b.dat", "--port", radio.device});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "vrc38t: warning: no backup of the read: " + full + "\n");
  EXPECT_EQ(read_file(home.file("b.dat")), read_file(home.file("a.dat")));
  r = home.run({"write", "a.dat", "--port", radio.device});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no backup of the radio's contents (" + full + "); nothing written"),
            std::string::npos)
      << r.err;

  fs::remove_all(home.backups());
  std::ofstream(home.backups()) << "a plain file";
  r = home.run({"read", "c.dat", "--port", radio.device});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "vrc38t: warning: no backup of the read: " + home.backups() + ": Not a directory\n");
  if (backup_prefix_today() != day) GTEST_SKIP() << "the day changed during the test";
}

// The default backup directory is on drive A:, and a backup never leaves the drive through a
// symbolic link (neither the read's nor the one before a write); a [backup] directory the user
// names is a host path of theirs, and may be a link.
TEST(CommandLineE2E, TheDefaultBackupDirectoryIsNeverFollowedOutOfTheDrive) {
  Home home;
  SimulatedRadio radio(demo_image(), {"--latency", "0"});
  std::string outside = home.dir + "/outside";
  fs::create_directories(outside);
  fs::create_directories(home.dir + "/data/vrc38t/A/VRC38T");
  fs::create_symlink(outside, home.backups());
  Ran r = home.run({"read", "a.dat", "--port", radio.device});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "vrc38t: warning: no backup of the read: A:\\VRC38T\\BACKUP leads out of drive A: through a "
            "symbolic link\n");
  EXPECT_EQ(read_file(home.file("a.dat")).substr(HEADER), demo_image());
  r = home.run({"write", "a.dat", "--port", radio.device});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("leads out of drive A: through a symbolic link); nothing written"), std::string::npos)
      << r.err;
  EXPECT_TRUE(files_in(outside).empty());

  fs::create_directories(home.dir + "/config/vrc38t");
  std::ofstream(home.dir + "/config/vrc38t/vrc38t.toml")
      << "[backup]\ndirectory = \"" << home.backups() << "\"\n";
  r = home.run({"read", "b.dat", "--port", radio.device});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(files_in(outside).size(), 1u);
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
  // A FIFO no one writes or reads, as an input file or a trace file: the program must not wait.
  ASSERT_EQ(mkfifo(home.file("fifo").c_str(), 0600), 0);
  // Outputs that are the input, under another name.
  std::ofstream(home.file("plan.csv")) << "Location,Frequency\n1,146.520000\n";
  fs::create_symlink("other.dat", home.file("link.dat"));
  std::string other = read_file(home.file("other.dat")), plan = read_file(home.file("plan.csv"));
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
      {{"raed", "x.dat"}, 2, "unknown command 'raed': did you mean read?"},
      {{"read", "--bogus", "x.dat"}, 2, "--bogus"},
      {{"read"}, 2, "FILE is required"},
      {{"read", "x.dat", "--port", "/nonexistent/tty"}, 1, "/nonexistent/tty: No such file or directory"},
      {{"read", "x.dat", "--port", radio.device}, 1, "busy"},
      {{"--trace", "fifo", "read", "x.dat", "--port", radio.device}, 2, "--trace fifo: "},
      {{"show", "fifo"}, 2, "vrc38t: fifo: not a plain file\n"},
      {{"diff", "other.dat", "fifo"}, 2, "vrc38t: fifo: not a plain file\n"},
      {{"write", "fifo", "--port", radio.device}, 2, "vrc38t: fifo: not a plain file\n"},
      {{"import", "fifo", "--base", "other.dat", "-o", "x.dat"}, 2, "vrc38t: fifo: not a plain file\n"},
      {{"import", "plan.csv", "--base", "fifo", "-o", "x.dat"}, 2, "vrc38t: fifo: not a plain file\n"},
      {{"export", "other.dat", "-o", "./other.dat"},
       2,
       "vrc38t: ./other.dat: the output is the file read (other.dat); give the output another name\n"},
      {{"export", "other.dat", "-o", "link.dat"}, 2, "link.dat: the output is the file read (other.dat)"},
      {{"import", "plan.csv", "--base", "other.dat", "-o", "plan.csv"},
       2,
       "plan.csv: the output is the file read (plan.csv)"},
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
  EXPECT_EQ(read_file(home.file("other.dat")), other);
  EXPECT_EQ(read_file(home.file("plan.csv")), plan);
  // A radio whose destination is not the file's is left alone, and the message says which differs.
  Ran r = home.run({"write", "other.dat", "--port", radio.device});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(
      r.err,
      "vrc38t: the radio is of another model or destination than the file; --force writes it all the same\n");
  EXPECT_FALSE(fs::exists(home.file("x.dat")));
  EXPECT_EQ(read_file(radio.eeprom), before);
}

// The words that are no command start the full screen: the service keywords in any case, in
// their places, and any other word ignored (the key file is there).
TEST(CommandLineE2E, ServiceKeywordsInAnyCaseAndOtherWordsStartTheFullScreen) {
  struct {
    std::vector<std::string> words;
    bool memmap, fmake;
  } cases[] = {
      {{"MeMMaP", "FMAKE"}, true, true},
      {{"x", "memmap"}, false, false},  // memmap counts only as the first word
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.words[1]);
    e2e::Launch l;
    l.args = c.words;
    l.files = {{"data/vrc38t/A/VRC38T/vrc38t.kdf", VRC38T_ACCESS_CODE}};
    e2e::Terminal t(l);
    e2e::to_main_screen(t);
    e2e::menu_item(t, 2, "");  // Edit
    EXPECT_EQ(t.screen().find("Frequency table") != std::string::npos, c.fmake) << t.screen();
    t.key(e2e::ESC);
    ASSERT_TRUE(t.wait_row(24, "Arrows:Move  Alt:Menu"));
    e2e::menu_item(t, e2e::PROGRAM_MENU, "");
    EXPECT_EQ(t.screen().find("Memory map") != std::string::npos, c.memmap) << t.screen();
    t.key(e2e::ESC);
    ASSERT_TRUE(t.wait_row(24, "Arrows:Move  Alt:Menu"));
    e2e::leave(t);
  }
}

// Results that cannot be written (a full disk, a closed stdout) are lost output: status 2 and a
// line on stderr, whatever the command; never success, nor "differences found".
TEST(CommandLineE2E, AStdoutThatTakesNothingIsLostOutputForEveryCommand) {
  Home home;
  SimulatedRadio radio(demo_image(), {"--latency", "0"});
  std::string data = std::string("VRC38T\xFF\xFF\xFF\xFFV0100", 15) + std::string(35, '\xFF') + demo_image();
  std::ofstream(home.file("a.dat"), std::ios::binary) << data;
  std::ofstream(home.file("b.dat"), std::ios::binary) << with_bytes(data, HEADER + 0x010, "\x50");
  std::ofstream(home.file("a.csv")) << "Location,Frequency\n1,146.520000\n";
  const std::vector<std::string> commands[] = {
      {"show", "a.dat"},
      {"diff", "a.dat", "b.dat"},
      {"export", "a.dat"},
      {"import", "a.csv", "--base", "a.dat", "-o", "c.dat"},
      {"show", "--port", radio.device},
      {"verify", "b.dat", "--port", radio.device},
      {"read", "r.dat", "--port", radio.device},
  };
  struct {
    const char* to;
    const char* says;
  } outputs[] = {{"/dev/full", "vrc38t: standard output: No space left on device\n"},
                 {e2e::STDOUT_CLOSED, "vrc38t: standard output: Bad file descriptor\n"}};
  for (const auto& out : outputs)
    for (const auto& args : commands) {
      SCOPED_TRACE(args[0] + " " + args[1] + " > " + out.to);
      Ran r = home.run(args, out.to);
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.err, out.says);
    }
  // The radio read was saved all the same; nothing went anywhere else, not even into a file
  // that was opened while stdout was closed.
  EXPECT_EQ(read_file(home.file("r.dat")), data);
  EXPECT_EQ(files_in(home.cwd()).size(), 5u);
  Ran r = home.run({"--trace", "t.txt", "show", "a.dat"}, e2e::STDOUT_CLOSED);
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(fs::exists(home.file("t.txt")));
  EXPECT_EQ(read_file(home.file("t.txt")), "");
}

// The bytes of text that could work on a terminal: control bytes other than line ends and tabs,
// and anything outside ASCII.
std::string terminal_controls(const std::string& text) {
  std::string found;
  for (char c : text)
    if ((uint8_t(c) < 0x20 && c != '\n' && c != '\t') || uint8_t(c) >= 0x7F) found += c;
  return found;
}

// Text from a data file, a radio or a CSV file reaches the terminal with its control bytes shown
// as '.', as the trace shows them: a destination of ESC c resets no terminal, a CSV field
// retitles no window and clears no screen.
TEST(CommandLineE2E, ControlBytesOfFilesAndRadiosNeverReachTheTerminal) {
  Home home;
  std::string hostile = with_bytes(demo_image(), 0x3D0, "c\x1B");  // the destination, backwards
  std::string header = std::string("VRC38T\xFF\xFF\xFF\xFFV0100", 15) + std::string(35, '\xFF');
  std::ofstream(home.file("demo.dat"), std::ios::binary) << header + demo_image();
  std::ofstream(home.file("hostile.dat"), std::ios::binary) << header + hostile;
  std::ofstream(home.file("hostile.csv")) << "Location,Frequency\n\"\x1B]0;owned\x07\x1B[2J\",146.520000\n";
  SimulatedRadio radio(hostile, {"--latency", "0"});
  struct {
    std::vector<std::string> args;
    int status;
    const char* says;  // on stdout, or on stderr for a refusal
  } cases[] = {
      {{"show", "hostile.dat"}, 0, "    Destination                  : .c\n"},
      {{"show", "--port", radio.device}, 0, "    Destination                  : .c\n"},
      {{"diff", "demo.dat", "hostile.dat"}, 1, "destination: demo.dat \"E2\", hostile.dat \".c\"\n"},
      {{"verify", "demo.dat", "--port", radio.device}, 1, "destination: file \"E2\", radio \".c\"\n"},
      {{"import", "hostile.csv", "--base", "demo.dat", "-o", "x.dat"},
       2,
       "hostile.csv line 2: Location \".]0;owned..[2J\" is no channel number\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    Ran r = home.run(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE((c.status == 2 ? r.err : r.out).find(c.says), std::string::npos) << r.out << r.err;
    EXPECT_EQ(terminal_controls(r.out), "");
    EXPECT_EQ(terminal_controls(r.err), "");
  }
}

// A file of bad rows gets the first 20 refusals and a count of the rest, not a line for each.
TEST(CommandLineE2E, ImportRefusalsStopAtTwentyAndCountTheRest) {
  Home home;
  std::ofstream(home.file("a.dat"), std::ios::binary)
      << std::string("VRC38T\xFF\xFF\xFF\xFFV0100", 15) << std::string(35, '\xFF') << demo_image();
  std::string csv = "Location,Frequency\n";
  for (int i = 0; i < 1000; i++) csv += "x,1\n";
  std::ofstream(home.file("bad.csv")) << csv;
  Ran r = home.run({"import", "bad.csv", "--base", "a.dat", "-o", "x.dat"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 22) << r.err;
  EXPECT_EQ(r.err.find("vrc38t: bad.csv line 2: Location \"x\" is no channel number\n"), 0u) << r.err;
  EXPECT_NE(r.err.find("vrc38t: bad.csv line 21: "), std::string::npos) << r.err;
  EXPECT_NE(
      r.err.find(
          "\nvrc38t: bad.csv: and 980 more refused (the first 20 are shown)\nvrc38t: nothing written\n"),
      std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(home.file("x.dat")));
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

// Runs count copies of vrc38t with the arguments in the home at the same moment: each child
// waits on a pipe that the parent then closes. Their exit statuses, and what they said on
// stderr (one file each).
std::vector<Ran> run_at_once(const Home& home, int count, const std::vector<std::string>& args) {
  int gate[2];
  if (pipe(gate) != 0) return {};
  std::vector<pid_t> pids;
  for (int i = 0; i < count; i++) {
    std::string err = home.dir + "/err." + std::to_string(i);
    pid_t pid = fork();
    if (pid == 0) {
      close(gate[1]);
      char c;
      while (read(gate[0], &c, 1) > 0) {}
      int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(fd, 2);
      if (chdir(home.cwd().c_str()) != 0) _exit(126);
      setenv("HOME", home.dir.c_str(), 1);
      setenv("XDG_DATA_HOME", (home.dir + "/data").c_str(), 1);
      setenv("XDG_CONFIG_HOME", (home.dir + "/config").c_str(), 1);
      std::vector<std::string> all = {VRC38T_BIN};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (std::string& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(VRC38T_BIN, argv.data());
      _exit(127);
    }
    pids.push_back(pid);
  }
  close(gate[0]);
  close(gate[1]);  // all of them go
  std::vector<Ran> ran(static_cast<size_t>(count));
  for (int i = 0; i < count; i++) {
    int status;
    if (pids[size_t(i)] > 0 && waitpid(pids[size_t(i)], &status, 0) == pids[size_t(i)] && WIFEXITED(status))
      ran[size_t(i)].status = WEXITSTATUS(status);
    ran[size_t(i)].err = read_file(home.dir + "/err." + std::to_string(i));
  }
  return ran;
}

// Commands started at once on a fresh home (a fleet script right after installing) all make
// the default drive A: together: each finds it whole, with the help file, and none fails.
TEST(CommandLineE2E, CommandsStartedAtOnceOnAFreshHomeAllSetUpTheDrive) {
  for (int round = 0; round < 5; round++) {
    Home home;
    std::ofstream(home.file("a.dat"), std::ios::binary)
        << std::string("VRC38T\xFF\xFF\xFF\xFFV0100", 15) << std::string(35, '\xFF') << demo_image();
    for (const Ran& r : run_at_once(home, 8, {"diff", "a.dat", "a.dat"})) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, "");
    }
    std::string drive = home.dir + "/data/vrc38t/A/VRC38T";
    EXPECT_TRUE(fs::is_directory(drive + "/DATA"));
    EXPECT_EQ(read_file(drive + "/VRC38T.HLP"), read_file(VRC38T_DATA_DIR "/VRC38T.HLP"));
    EXPECT_EQ(files_in(drive).size(), 2u);  // DATA and the help file, no temporary file left
  }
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
