// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's channel lists and clone: the real vrc38t, without a terminal or in one, with
// radios of ht880-sim on real pseudo-terminals.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "e2e/pty_terminal.hpp"
#include "e2e/simulated_radio.hpp"

using e2e::Ran;
using e2e::read_file;
using e2e::SimulatedRadio;

namespace {

constexpr int IMAGE = 1024, WRITTEN = 0x3D8, BLOCK = 8;
constexpr int CLONE_MS = 90000;  // eight radios at 9600 bit/s on a loaded machine

using e2e::TempDir;

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A data file of the image as File > Save writes it.
std::string data_file(const std::string& image) {
  std::string header(50, '\xFF');
  header.replace(0, 6, "VRC38T");
  header.replace(10, 5, "V0100");
  return header + image;
}

// Its HOME and XDG directories in the test's directory.
std::vector<std::pair<std::string, std::string>> env_of(const TempDir& dir) {
  return {{"HOME", dir.path}, {"XDG_CONFIG_HOME", dir / "config"}, {"XDG_DATA_HOME", dir / "data"}};
}

Ran run(const TempDir& dir, const std::vector<std::string>& args) {
  return e2e::run_program(VRC38T_BIN, args, dir.path, env_of(dir));
}

// vrc38t started with the arguments and no terminal, in dir, for a test that signals it while it
// runs.
struct Process {
  pid_t pid = -1;
  int out = -1, err = -1;
  std::string stdout_text, stderr_text;
  int status = -1;

  Process(const TempDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), "vrc38t");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int o[2], e[2];
    if (pipe(o) != 0 || pipe(e) != 0) return;
    pid = fork();
    if (pid == 0) {
      dup2(o[1], 1);
      dup2(e[1], 2);
      close(o[0]);
      close(e[0]);
      if (chdir(dir.path.c_str()) != 0) _exit(127);
      for (const auto& [k, v] : env_of(dir)) setenv(k.c_str(), v.c_str(), 1);
      execv(VRC38T_BIN, argv.data());
      _exit(127);
    }
    close(o[1]);
    close(e[1]);
    out = o[0];
    err = e[0];
  }
  ~Process() {
    if (status == -1 && pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  // Everything it writes until it ends; false after the deadline.
  bool finish(int ms) {
    while (out >= 0 || err >= 0) {
      pollfd p[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
      if (poll(p, 2, ms) <= 0) return false;
      for (int i = 0; i < 2; i++) {
        if (!p[i].revents) continue;
        char buf[4096];
        ssize_t n = read(p[i].fd, buf, sizeof buf);
        if (n > 0) {
          (i ? stderr_text : stdout_text).append(buf, size_t(n));
        } else if (n == 0 || errno != EINTR) {
          close(p[i].fd);
          (i ? err : out) = -1;
        }
      }
    }
    int s;
    if (waitpid(pid, &s, 0) != pid) return false;
    status = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
    return true;
  }
};

std::string demo_image() {
  std::string demo = read_file(VRC38T_DATA_DIR "/demo.eep");
  EXPECT_EQ(demo.size(), size_t(IMAGE));
  return demo;
}

// The file a clone writes: the demo radio's model and destination, every other byte up to the
// end of what a write sends changed, so that a write that stops shows where.
std::string clone_image(const std::string& demo) {
  std::string image = demo;
  for (int i = 0; i < 0x3D0; i++) image[size_t(i)] = char(demo[size_t(i)] ^ 0x5A);
  return image;
}

// The first address at which a radio's EEPROM is not the file's (WRITTEN when it is all of it).
int written_up_to(const std::string& eeprom, const std::string& image) {
  int a = 0;
  while (a < WRITTEN && eeprom[size_t(a)] == image[size_t(a)]) a++;
  return a;
}

TEST(CsvCloneE2E, ExportsAndImportsChannelListsAndRefusesBadLinesWritingNothing) {
  TempDir d("cli-e2e");
  ASSERT_FALSE(d.path.empty());
  std::string demo = demo_image();
  write_file(d / "demo.dat", data_file(demo));

  Ran e = run(d, {"export", "demo.dat"});
  EXPECT_EQ(e.status, 0) << e.err;
  EXPECT_EQ(e.out.rfind("Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,", 0), 0u);
  EXPECT_NE(e.out.find("\n1,,146.520000,,0.000000,TSQL,88.5,67.0,"), std::string::npos) << e.out;
  Ran o = run(d, {"export", "demo.dat", "-o", "demo.csv"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "6 channels of demo.dat in demo.csv\n");
  EXPECT_EQ(read_file(d / "demo.csv"), e.out);

  // Back over the file it came from: the same data file.
  Ran i = run(d, {"import", "demo.csv", "--base", "demo.dat", "-o", "back.dat"});
  EXPECT_EQ(i.status, 0) << i.err;
  EXPECT_EQ(i.out, "6 channels of demo.csv with the rest of demo.dat in back.dat\n");
  EXPECT_EQ(read_file(d / "back.dat"), data_file(demo));

  // Lines the radio cannot take: each named, and no file written (nor one there replaced).
  write_file(d / "bad.csv",
             e.out + "7,,446.000000,,,,,,,,,,,,,,,,,\n" + "8,,146.550000,,,Tone,254.1,,,,,,,,,,,,,\n");
  write_file(d / "kept.dat", "old");
  for (const char* target : {"new.dat", "kept.dat"}) {
    Ran b = run(d, {"import", "bad.csv", "--base", "demo.dat", "-o", target});
    EXPECT_EQ(b.status, 2);
    EXPECT_EQ(b.out, "");
    EXPECT_EQ(
        b.err,
        "vrc38t: bad.csv line 8: Frequency 446.000000 MHz is outside the band of the HT-880V (136.000000 "
        "to 174.000000 MHz)\n"
        "vrc38t: bad.csv line 9: rToneFreq 254.1 is no ST tone the radio holds (67.0 to 250.3 Hz in steps "
        "of 0.1 Hz)\n"
        "vrc38t: nothing written\n");
  }
  EXPECT_FALSE(std::filesystem::exists(d / "new.dat"));
  EXPECT_EQ(read_file(d / "kept.dat"), "old");

  // A list numbered from 0, as some of CHIRP's are: refused with the way out, taken with it.
  write_file(d / "zero.csv", "# from CHIRP\nLocation,Frequency,Mode\n0,146.52,NFM\n1,147.0,FM\n");
  Ran zero = run(d, {"import", "zero.csv", "--base", "demo.dat", "-o", "zero.dat"});
  EXPECT_EQ(zero.status, 2);
  EXPECT_EQ(zero.err,
            "vrc38t: zero.csv line 3: Locations start at 0: renumber, or use --first-location 0\n"
            "vrc38t: nothing written\n");
  zero = run(d, {"import", "zero.csv", "--base", "demo.dat", "--first-location", "0", "-o", "zero.dat"});
  EXPECT_EQ(zero.status, 0) << zero.err;
  EXPECT_EQ(zero.out, "2 channels of zero.csv with the rest of demo.dat in zero.dat\n");
  Ran listed = run(d, {"export", "zero.dat"});
  EXPECT_NE(listed.out.find("\n1,,146.520000,"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("\n2,,147.000000,"), std::string::npos) << listed.out;
  EXPECT_EQ(
      run(d, {"import", "zero.csv", "--base", "demo.dat", "--first-location", "-1", "-o", "x.dat"}).status,
      2);

  // Usage and bad files.
  EXPECT_EQ(run(d, {"import", "demo.csv", "-o", "x.dat"}).status, 2);  // no --base
  Ran missing = run(d, {"import", "none.csv", "--base", "demo.dat", "-o", "x.dat"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "vrc38t: none.csv: No such file or directory\n");
  Ran foreign = run(d, {"export", "demo.csv"});
  EXPECT_EQ(foreign.status, 2);
  EXPECT_NE(foreign.err.find("demo.csv: not a data file of this program"), std::string::npos) << foreign.err;
  EXPECT_FALSE(std::filesystem::exists(d / "x.dat"));
}

// One radio falls silent half-way, another's cable is pulled there (its line hangs up): both fail,
// each with its own reason.
TEST(CsvCloneE2E, ClonesToEightRadiosAtOnceAndOnesThatFallSilentOrLoseTheCableHalfWayFail) {
  std::string demo = demo_image(), image = clone_image(demo);
  // The answers of a radio before its write: programming mode and identify, then the 128 blocks
  // of the backup (header, data, acknowledgement); half the write's acknowledgements after them.
  constexpr int SILENT = 1 + 9 + 128 * 13 + 60;
  constexpr int RADIOS = 8, FAILING = 5, PULLED = 2;
  std::vector<std::unique_ptr<SimulatedRadio>> radios;
  e2e::Launch launch;
  launch.rows = 40;  // the table, what the radios said and the results all stay in sight
  launch.files = {{"cwd/CLONE.DAT", data_file(image)}};
  launch.args = {"clone", "CLONE.DAT"};
  for (int i = 0; i < RADIOS; i++) {
    std::vector<std::string> fault;
    if (i == FAILING) fault = {"--silent-after", std::to_string(SILENT)};
    if (i == PULLED) fault = {"--hang-up-after", std::to_string(SILENT)};
    radios.push_back(std::make_unique<SimulatedRadio>(demo, fault));
    ASSERT_EQ(radios.back()->device.rfind("/dev/", 0), 0u);
    launch.args.insert(launch.args.end(), {"--port", radios.back()->device});
  }
  e2e::Terminal t(launch);
  // The live table: a row a radio, its phase and percent.
  ASSERT_TRUE(t.wait_row(0, "port"));
  EXPECT_NE(t.row(0).find("model    phase       percent"), std::string::npos) << t.row(0);
  ASSERT_TRUE(t.wait_text("writing", CLONE_MS));
  ASSERT_TRUE(t.wait_text("8 radios: 6 written and verified, 2 failed", CLONE_MS));
  ASSERT_TRUE(t.wait_exit());
  EXPECT_EQ(t.exit_code(), 1);
  std::string screen = t.screen();
  size_t width = 0;
  for (const auto& r : radios) width = std::max(width, r->device.size());
  for (int i = 0; i < RADIOS; i++) {
    SCOPED_TRACE("radio " + std::to_string(i));
    const std::string& port = radios[size_t(i)]->device;
    bool fails = i == FAILING || i == PULLED;
    // The table's last state, then the result line.
    std::string row = t.row(1 + i);
    EXPECT_EQ(row.rfind(port, 0), 0u) << row;
    EXPECT_NE(row.find(fails ? "failed" : "verified"), std::string::npos) << row;
    if (!fails) {
      EXPECT_NE(row.find("100%"), std::string::npos) << row;
    }
    std::string result = port + std::string(width - port.size(), ' ') + "  HT-880V  ";
    if (i == FAILING)
      result +=
          "failed: the radio stopped answering: the write did not end: the radio now holds a partial write";
    else if (i == PULLED)
      result += "failed: " + port +
                ": the cable was unplugged: the write did not end: the radio now holds a partial write";
    else
      result += "written and verified";
    EXPECT_NE(t.output().find(result), std::string::npos) << screen;

    std::string eeprom = read_file(radios[size_t(i)]->eeprom);
    ASSERT_EQ(eeprom.size(), size_t(IMAGE));
    EXPECT_EQ(eeprom.substr(WRITTEN), demo.substr(WRITTEN));  // what a write never sends
    int up_to = written_up_to(eeprom, image);
    if (!fails) {
      EXPECT_EQ(up_to, WRITTEN);
    } else {
      // Half-way: the blocks before the one it did not acknowledge are the file's, those after
      // it the radio's own.
      EXPECT_GT(up_to, WRITTEN / 4);
      EXPECT_LT(up_to, WRITTEN * 3 / 4);
      int next = (up_to / BLOCK + 1) * BLOCK;
      EXPECT_EQ(eeprom.substr(size_t(next), size_t(WRITTEN - next)),
                demo.substr(size_t(next), size_t(WRITTEN - next)));
    }
  }
  // Each radio's contents were saved before its write, in a file of its own.
  int backups = 0;
  for (const auto& f : std::filesystem::directory_iterator(t.data_home() + "/vrc38t/A/VRC38T/BACKUP")) {
    EXPECT_EQ(read_file(f.path()), data_file(demo)) << f.path();
    backups++;
  }
  EXPECT_EQ(backups, RADIOS);
}

// Whether both radios have taken the first blocks of the image before the deadline.
bool write_began(const SimulatedRadio& a, const SimulatedRadio& b, const std::string& image) {
  for (int waited = 0; waited < CLONE_MS; waited += 20) {
    if (written_up_to(read_file(a.eeprom), image) > 0 && written_up_to(read_file(b.eeprom), image) > 0)
      return true;
    usleep(20000);
  }
  return false;
}

TEST(CsvCloneE2E, CtrlCStopsEveryRadioAndNamesThoseThatHoldAPartialWrite) {
  std::string demo = demo_image(), image = clone_image(demo);
  TempDir d("cli-e2e");
  ASSERT_FALSE(d.path.empty());
  write_file(d / "clone.dat", data_file(image));
  SimulatedRadio a(demo), b(demo);
  ASSERT_FALSE(a.device.empty());
  ASSERT_FALSE(b.device.empty());
  // Without a terminal: no table, and the signal reaches only the first process.
  Process p(d, {"clone", "clone.dat", "--port", a.device, "--port", b.device});
  ASSERT_TRUE(write_began(a, b, image)) << "the write did not begin";
  kill(p.pid, SIGINT);
  ASSERT_TRUE(p.finish(CLONE_MS));
  EXPECT_EQ(p.status, 1);
  EXPECT_EQ(p.stderr_text.find("\x1b["), std::string::npos) << p.stderr_text;
  EXPECT_NE(p.stdout_text.find("2 radios: 0 written and verified, 2 failed\n"), std::string::npos)
      << p.stdout_text;
  for (const SimulatedRadio* r : {&a, &b}) {
    size_t at = p.stdout_text.find(r->device + " ");
    ASSERT_NE(at, std::string::npos) << p.stdout_text;
    std::string line = p.stdout_text.substr(at, p.stdout_text.find('\n', at) - at);
    EXPECT_NE(line.find("  HT-880V  failed: stopped: the write did not end"), std::string::npos) << line;
  }
  EXPECT_NE(p.stderr_text.find("vrc38t: stopped; these hold a partial write and must be written again: " +
                               a.device + ", " + b.device + "\n"),
            std::string::npos)
      << p.stderr_text;
  for (const SimulatedRadio* r : {&a, &b}) {
    int up_to = written_up_to(read_file(r->eeprom), image);
    EXPECT_GT(up_to, 0);
    EXPECT_LT(up_to, WRITTEN);
  }
}

// A clone that is killed outright (it can stop no radio then) leaves each radio's process to
// finish its radio, the write and the read-back, rather than a partial write in every radio.
TEST(CsvCloneE2E, AKilledCloneLeavesEveryRadioToFinish) {
  std::string demo = demo_image(), image = clone_image(demo);
  TempDir d("cli-e2e");
  ASSERT_FALSE(d.path.empty());
  write_file(d / "clone.dat", data_file(image));
  SimulatedRadio a(demo), b(demo);
  Process p(d, {"clone", "clone.dat", "--port", a.device, "--port", b.device});
  ASSERT_TRUE(write_began(a, b, image)) << "the write did not begin";
  kill(p.pid, SIGKILL);
  // Its output ends once the radios' processes, which hold it too, have ended.
  ASSERT_TRUE(p.finish(CLONE_MS));
  EXPECT_EQ(p.status, 128 + SIGKILL);
  for (const SimulatedRadio* r : {&a, &b}) EXPECT_EQ(written_up_to(read_file(r->eeprom), image), WRITTEN);
}

TEST(CsvCloneE2E, CloneRefusesABadCommandLineAtOnce) {
  TempDir d("cli-e2e");
  ASSERT_FALSE(d.path.empty());
  write_file(d / "clone.dat", data_file(demo_image()));
  Ran none = run(d, {"clone", "clone.dat"});
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("--port is required"), std::string::npos) << none.err;
  Ran twice = run(d, {"clone", "clone.dat", "--port", "/dev/null", "--port", "/dev/null"});
  EXPECT_EQ(twice.status, 2);
  EXPECT_EQ(twice.err, "vrc38t: --port /dev/null is given twice\n");
  Ran bad = run(d, {"clone", "missing.dat", "--port", "/dev/null"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "vrc38t: missing.dat: No such file or directory\n");
}

}  // namespace
