// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows build end to end: vrc38t.exe under Wine in a pseudo-terminal, which Wine's console
// draws into and reads its keys from, against ht880-sim on a pseudo-terminal that COM1 is mapped
// to. Only inside scripts/wine-cover (make test-windows): each test first checks that the real
// serial ports are covered and that COM1 is the cover's link, and fails if not.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <glob.h>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/pty_terminal.hpp"
#include "e2e/simulated_radio.hpp"

namespace fs = std::filesystem;

namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// A host path as a Windows program names it (Wine's drive Z: is the root).
std::string windows_path(const std::string& path) {
  std::string w = "Z:" + path;
  for (char& c : w)
    if (c == '/') c = '\\';
  return w;
}

// One cell as the test compares it: the character, and the colours as palette numbers (the
// terminal's defaults as the PC's light gray on black).
struct Cell {
  uint32_t ch;
  int fg, bg;
  bool operator==(const Cell&) const = default;
};

int colour_index(const VTermColor& c, bool fg) {
  if (fg && VTERM_COLOR_IS_DEFAULT_FG(&c)) return 7;
  if (!fg && VTERM_COLOR_IS_DEFAULT_BG(&c)) return 0;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return 0x1000000 | c.rgb.red << 16 | c.rgb.green << 8 | c.rgb.blue;
}

// Rows 0..22 and 24 (the clock's row moves on by itself), cell by cell.
std::vector<Cell> snapshot(e2e::Terminal& t) {
  t.row(0);  // takes what the program has written
  std::vector<Cell> cells;
  for (int y = 0; y < 25; y++) {
    if (y == 23) continue;
    for (int x = 0; x < 80; x++) {
      VTermScreenCell c = t.cell(x, y);
      cells.push_back(
          Cell{c.chars[0] ? c.chars[0] : ' ', colour_index(c.fg, true), colour_index(c.bg, false)});
    }
  }
  return cells;
}

// The first cell where two snapshots differ, for the message.
std::string first_difference(const std::vector<Cell>& a, const std::vector<Cell>& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); i++) {
    if (a[i] == b[i]) continue;
    int y = int(i / 80), x = int(i % 80);
    char text[160];
    std::snprintf(text, sizeof text, "row %d column %d: U+%04X fg %d bg %d, not U+%04X fg %d bg %d",
                  y < 23 ? y : y + 1, x, unsigned(b[i].ch), b[i].fg, b[i].bg, unsigned(a[i].ch), a[i].fg,
                  a[i].bg);
    return text;
  }
  return a.size() == b.size() ? "" : "a different size";
}

bool holds(const std::vector<Cell>& cells, uint32_t ch) {
  for (const Cell& c : cells)
    if (c.ch == ch) return true;
  return false;
}

// Two pseudo-terminals whose masters a thread joins, as a null-modem cable joins two ports: what
// a program writes to one slave is read from the other.
struct NullModem {
  int master[2] = {-1, -1}, slave[2] = {-1, -1};
  std::string name[2];
  std::thread relay;
  std::atomic<bool> stop{false};

  NullModem() {
    for (int i = 0; i < 2; i++) {
      char path[64];
      termios raw{};
      cfmakeraw(&raw);
      if (openpty(&master[i], &slave[i], path, &raw, nullptr) != 0) return;
      fcntl(master[i], F_SETFL, O_NONBLOCK);
      name[i] = path;
    }
    relay = std::thread([this] {
      while (!stop) {
        pollfd p[2] = {{master[0], POLLIN, 0}, {master[1], POLLIN, 0}};
        if (poll(p, 2, 50) <= 0) continue;
        for (int i = 0; i < 2; i++) {
          char buf[256];
          ssize_t n = (p[i].revents & POLLIN) ? read(master[i], buf, sizeof buf) : 0;
          for (ssize_t at = 0; n > 0 && at < n;) {
            ssize_t w = write(master[1 - i], buf + at, size_t(n - at));
            if (w > 0) at += w;
          }
        }
      }
    });
  }
  ~NullModem() {
    stop = true;
    if (relay.joinable()) relay.join();
    for (int fd : {master[0], master[1], slave[0], slave[1]})
      if (fd >= 0) close(fd);
  }
};

struct WineE2E : testing::Test {
  std::string cover = env("WINE_COVER"), prefix = env("WINEPREFIX");
  std::string keys;     // the key file of console-keys
  std::string profile;  // the user's profile folder in the prefix

  void SetUp() override {
    ASSERT_FALSE(cover.empty() || prefix.empty())
        << "not inside scripts/wine-cover: no Wine run without the cover of the serial ports";
    // The cover: every real serial device is an empty file here, and COM1 is the cover's link.
    glob_t g{};
    for (const char* pattern : {"/dev/ttyS*", "/dev/ttyUSB*", "/dev/ttyACM*"})
      glob(pattern, g.gl_pathc ? GLOB_APPEND : 0, nullptr, &g);
    for (size_t i = 0; i < g.gl_pathc; i++) {
      struct stat st;
      ASSERT_EQ(stat(g.gl_pathv[i], &st), 0) << g.gl_pathv[i];
      ASSERT_FALSE(S_ISCHR(st.st_mode)) << g.gl_pathv[i] << " is a device: the cover is missing";
    }
    globfree(&g);
    std::error_code ec;
    for (const char* port : {"com1", "com2"})
      ASSERT_EQ(fs::read_symlink(prefix + "/dosdevices/" + port, ec).string(), cover + "/" + port)
          << port << " of the Wine prefix is not the cover's link";
    // The program's places in the prefix, as on a first start.
    const passwd* me = getpwuid(getuid());
    ASSERT_TRUE(me);
    profile = prefix + "/drive_c/users/" + me->pw_name;
    fs::remove_all(profile + "/AppData/Roaming/vrc38t", ec);
    fs::remove_all(profile + "/AppData/Local/vrc38t", ec);
    keys = cover + "/keys";
    std::ofstream(keys, std::ios::trunc).flush();
    point_com("com1", "/dev/null");
    point_com("com2", "/dev/null");
  }

  void TearDown() override {
    point_com("com1", "/dev/null");
    point_com("com2", "/dev/null");
  }

  // The port (com1, com2) of the Windows program is this device from now on.
  void point_com(const char* port, const std::string& device) {
    std::string link = cover + "/" + port, next = link + ".new";
    fs::remove(next);
    fs::create_symlink(device, next);
    fs::rename(next, link);
  }

  // vrc38t.exe in its console, through console-keys, with the arguments.
  e2e::Launch launch(const std::vector<std::string>& args) {
    e2e::Launch l;
    l.binary = VRC38T_SOURCE_DIR "/scripts/wine-run";
    l.args = {VRC38T_WINDOWS_DIR "/console-keys.exe", windows_path(keys),
              windows_path(VRC38T_WINDOWS_DIR "/vrc38t.exe")};
    l.args.insert(l.args.end(), args.begin(), args.end());
    return l;
  }

  void tap_alt() { std::ofstream(keys, std::ios::app) << "alt\n"; }

  std::string drive_a() const { return profile + "/AppData/Local/vrc38t/A"; }
};

// The start screen and the main screen are the same, cell by cell and colour by colour, as the
// Linux program shows them in a terminal.
TEST_F(WineE2E, TheStartScreenAndTheMainScreenAreDrawnAsOnLinux) {
  std::vector<Cell> linux_start, linux_main;
  {
    e2e::Terminal t;
    ASSERT_TRUE(t.wait_text("Press any key to start."));
    linux_start = snapshot(t);
    t.key(e2e::ENTER);
    ASSERT_TRUE(t.wait_row(24, "Arrows:Move  Alt:Menu"));
    linux_main = snapshot(t);
    e2e::leave(t);
  }
  ASSERT_TRUE(holds(linux_main, U'═') || holds(linux_main, U'─')) << "no box drawing to compare";
  ASSERT_TRUE(std::any_of(linux_main.begin(), linux_main.end(), [](const Cell& c) { return c.bg != 0; }))
      << "no colours to compare";

  e2e::Terminal t(launch({}));
  ASSERT_TRUE(t.wait_text("Press any key to start."));
  std::vector<Cell> start = snapshot(t);
  EXPECT_EQ(start, linux_start) << first_difference(start, linux_start) << "\n" << t.screen();
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_row(24, "Arrows:Move  Alt:Menu"));
  std::vector<Cell> main = snapshot(t);
  EXPECT_EQ(main, linux_main) << first_difference(main, linux_main) << "\n" << t.screen();
  e2e::leave(t);
}

// A tap of Alt, as the console gives it (Alt down, Alt up, nothing between), opens the menu bar;
// Esc closes it, and F3 with Enter leaves the program.
TEST_F(WineE2E, ATapOfAltOrF12AloneOpensTheMenuBarAndF3EnterLeaves) {
  e2e::Terminal t(launch({}));
  e2e::to_main_screen(t);
  tap_alt();
  ASSERT_TRUE(t.wait_row(24, "Enter:Select"));
  t.key(e2e::ESC);
  ASSERT_TRUE(t.wait_row(24, "Arrows:Move  Alt:Menu"));
  t.key(e2e::F12);  // alone it stands for the tap, as in a terminal
  ASSERT_TRUE(t.wait_row(24, "Enter:Select"));
  t.key(e2e::ESC);
  ASSERT_TRUE(t.wait_row(24, "Arrows:Move  Alt:Menu"));
  e2e::leave(t);
}

// Go to dos runs the command interpreter (%COMSPEC%) in the console until EXIT, then the main
// screen is back; the settings file is kept in the roaming application data.
TEST_F(WineE2E, GoToDosRunsTheCommandInterpreterAndTheSettingsAreKeptInAppData) {
  e2e::Terminal t(launch({}));
  e2e::to_main_screen(t);
  tap_alt();
  ASSERT_TRUE(t.wait_text("Go to dos"));
  t.type("g");
  ASSERT_TRUE(t.wait_text("Type EXIT to return"));
  ASSERT_TRUE(t.wait_text("\\cwd>"));  // the interpreter's prompt, in the program's folder
  t.type("exit");
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_row(24, "Arrows:Move  Alt:Menu"));
  e2e::leave(t);
  std::string bk = e2e::read_file(profile + "/AppData/Roaming/vrc38t/VRC38T.BK");
  ASSERT_EQ(bk.size(), 80u);
  EXPECT_EQ(bk.substr(12, 14), "A:\\VRC38T\\DATA");
  EXPECT_TRUE(fs::is_directory(drive_a() + "/VRC38T/DATA"));
  EXPECT_TRUE(fs::exists(drive_a() + "/VRC38T/VRC38T.HLP"));
}

// A console smaller than the page says so, and Esc, F3 or Ctrl+C leave from the notice. (Wine's
// console does not follow its terminal's size; resizing is for a real Windows console.)
TEST_F(WineE2E, ASmallConsoleGetsANoticeThatEscF3AndCtrlCLeave) {
  for (const char* how : {"Esc", "F3", "Ctrl+C"}) {
    SCOPED_TRACE(how);
    e2e::Launch l = launch({});
    l.cols = 70;
    l.rows = 20;
    e2e::Terminal t(l);
    ASSERT_TRUE(t.wait_text("VRC-38T needs a console of 80x25; this one is 70x20."));
    EXPECT_TRUE(t.wait_row(1, "Make it larger, or press Esc, F3 or Ctrl+C to leave"));
    if (how[0] == 'E')
      t.key(e2e::ESC);
    else if (how[0] == 'F')
      t.key(e2e::F3);
    else
      t.send("\x03");
    ASSERT_TRUE(t.wait_exit());
    EXPECT_EQ(t.exit_code(), how[0] == 'C' ? 130 : 0);
  }
}

// --list-ports: the ports of the registry's SERIALCOMM map (Wine's are the cover's COM1 and
// COM2, and its own for the covered devices), each opened to tell whether it can be.
TEST_F(WineE2E, ListPortsNamesThePortsOfTheRegistry) {
  e2e::Ran r = e2e::run_program(VRC38T_SOURCE_DIR "/scripts/wine-run",
                                {VRC38T_WINDOWS_DIR "/vrc38t.exe", "--list-ports"}, cover);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("COM1  read/write ok\r\nCOM2  read/write ok\r\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("Set com1 in [ports] to the port of the cable, as com1 = \"COM1\"."),
            std::string::npos)
      << r.out;
}

// A read and a write through COM1: the radio's channels come to the main screen, a changed
// channel table goes back to the radio.
TEST_F(WineE2E, ReadsAndWritesTheRadioThroughCom1) {
  std::string demo = e2e::read_file(VRC38T_DATA_DIR "/demo.eep");
  ASSERT_EQ(demo.size(), 1024u);
  e2e::SimulatedRadio radio(demo);
  ASSERT_EQ(radio.device.rfind("/dev/", 0), 0u) << radio.device;
  point_com("com1", radio.device);
  e2e::Terminal t(launch({}));  // COM1 is the system's COM1
  e2e::to_main_screen(t);

  e2e::read_radio(t);  // the menu bar through F12, which stands for the Alt tap here too
  EXPECT_NE(t.row(8).find("147.00"), std::string::npos);
  EXPECT_NE(t.row(2).find("HT-880V"), std::string::npos);

  t.key(e2e::F10, e2e::SHIFT);  // delete channel 1, so the radio gets something new
  ASSERT_TRUE(t.wait_row(7, "147.00"));
  e2e::program_item(t, "w");
  ASSERT_TRUE(t.wait_text("Write data to the radio."));
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_text("Done writing the PC data.")) << t.screen();
  t.key(e2e::ENTER);

  // The edit data, as F4 saves them on drive A:, are in the radio up to 0x3D7.
  t.key(e2e::F4);
  ASSERT_TRUE(t.wait_text("Save file name : VRC38T.DAT"));
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_gone("Save file name"));
  ASSERT_TRUE(t.wait_gone("Please wait"));
  std::string saved = e2e::read_file(drive_a() + "/VRC38T/DATA/VRC38T.DAT");
  ASSERT_EQ(saved.size(), 1074u);
  std::string written = e2e::read_file(radio.eeprom);
  ASSERT_EQ(written.size(), 1024u);
  EXPECT_EQ(written.substr(0, 0x3D8), saved.substr(50, 0x3D8));
  EXPECT_EQ(written.substr(0x3D8), demo.substr(0x3D8));
  EXPECT_NE(written, demo);
  e2e::leave(t);
}

// The clone: a worker process a radio, each the program started again; the live table while
// they work, then a line a port with its result.
TEST_F(WineE2E, ClonesTwoRadiosInWorkerProcesses) {
  std::string demo = e2e::read_file(VRC38T_DATA_DIR "/demo.eep");
  ASSERT_EQ(demo.size(), 1024u);
  std::string image = demo;
  for (int i = 0; i < 0x3D0; i++) image[size_t(i)] = char(demo[size_t(i)] ^ 0x5A);
  std::string header(50, '\xFF');
  header.replace(0, 6, "VRC38T");
  header.replace(10, 5, "V0100");
  e2e::TempDir dir("wine-clone");
  ASSERT_FALSE(dir.path.empty());
  // A folder whose name is beyond ASCII, as a user's often is.
  fs::create_directory(dir / "Fünf");
  std::ofstream(dir / "Fünf/CLONE.DAT", std::ios::binary) << header + image;
  e2e::SimulatedRadio one(demo), two(demo);
  point_com("com1", one.device);
  point_com("com2", two.device);
  e2e::Terminal t(
      launch({"clone", windows_path(dir / "Fünf/CLONE.DAT"), "--port", "COM1", "--port", "COM2"}));
  EXPECT_TRUE(t.wait_row(0, "port  model    phase       percent"));
  ASSERT_TRUE(t.wait_text("2 radios: 2 written and verified, 0 failed", 60000));
  ASSERT_TRUE(t.wait_exit());
  EXPECT_EQ(t.exit_code(), 0);
  std::string screen = t.screen();
  for (const char* port : {"COM1", "COM2"})
    EXPECT_NE(screen.find(std::string(port) + "  HT-880V  written and verified"), std::string::npos)
        << screen;
  for (const e2e::SimulatedRadio* r : {&one, &two}) {
    std::string eeprom = e2e::read_file(r->eeprom);
    ASSERT_EQ(eeprom.size(), 1024u);
    EXPECT_EQ(eeprom.substr(0, 0x3D8), image.substr(0, 0x3D8));
    EXPECT_EQ(eeprom.substr(0x3D8), demo.substr(0x3D8));
  }
}

// --demo: the simulated radio in the program's own process on COM1; what is written to it is
// kept for the next start.
TEST_F(WineE2E, TheDemoRadioIsInTheProgramsOwnProcess) {
  e2e::Terminal t(launch({"--demo"}));
  e2e::to_main_screen(t);
  e2e::read_radio(t);  // the menu bar through F12, which stands for the Alt tap here too
  e2e::leave(t);
  EXPECT_EQ(e2e::read_file(profile + "/AppData/Local/vrc38t/demo-radio.eep"),
            e2e::read_file(VRC38T_DATA_DIR "/demo.eep"));
}

// ht880-sim.exe on COM2, joined to COM1 as by a null-modem cable: the program reads the radio it
// serves and writes it back, and the simulator keeps what was written in its EEPROM file.
TEST_F(WineE2E, TheSimulatedRadioServesOnACOMPort) {
  std::string demo = e2e::read_file(VRC38T_DATA_DIR "/demo.eep");
  ASSERT_EQ(demo.size(), 1024u);
  e2e::TempDir dir("wine-sim");
  ASSERT_FALSE(dir.path.empty());
  std::ofstream(dir / "radio.eep", std::ios::binary) << demo;
  NullModem cable;
  ASSERT_FALSE(cable.name[0].empty() || cable.name[1].empty());
  point_com("com1", cable.name[0]);
  point_com("com2", cable.name[1]);
  pid_t sim = fork();
  if (sim == 0) {
    int log = open((dir / "sim.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(log, 1);
    dup2(log, 2);
    execl(VRC38T_SOURCE_DIR "/scripts/wine-run", "wine-run", VRC38T_WINDOWS_DIR "/ht880-sim.exe", "COM2",
          "--eeprom", windows_path(dir / "radio.eep").c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(sim, 0);
  {
    e2e::Terminal t(launch({}));
    e2e::to_main_screen(t);
    e2e::program_item(t, "r");
    ASSERT_TRUE(t.wait_text("Read data from the radio."));
    t.key(e2e::ENTER);
    ASSERT_TRUE(t.wait_text("Done reading the radio data.")) << t.screen() << e2e::read_file(dir / "sim.log");
    t.key(e2e::ENTER);
    ASSERT_TRUE(t.wait_row(7, "146.52"));
    t.key(e2e::F10, e2e::SHIFT);  // delete channel 1
    ASSERT_TRUE(t.wait_row(7, "147.00"));
    e2e::program_item(t, "w");
    ASSERT_TRUE(t.wait_text("Write data to the radio."));
    t.key(e2e::ENTER);
    ASSERT_TRUE(t.wait_text("Done writing the PC data.")) << t.screen();
    t.key(e2e::ENTER);
    e2e::leave(t);
  }
  kill(sim, SIGKILL);
  waitpid(sim, nullptr, 0);
  std::string eeprom = e2e::read_file(dir / "radio.eep");
  ASSERT_EQ(eeprom.size(), 1024u);
  EXPECT_NE(eeprom, demo);
  EXPECT_EQ(eeprom.substr(0x3D8), demo.substr(0x3D8));
}

// The installer of make windows installs the program with its data folder and uninstalls it,
// both without a question (/S); the zip holds the same files.
TEST_F(WineE2E, TheInstallerInstallsAndUninstallsSilentlyAndTheZipHoldsTheSameFiles) {
  const std::string setup = VRC38T_WINDOWS_DIR "/vrc38t-" VRC38T_VERSION "-win64.exe",
                    zip = VRC38T_WINDOWS_DIR "/vrc38t-" VRC38T_VERSION "-win64.zip";
  ASSERT_TRUE(fs::exists(setup)) << setup;
  const std::string wine = VRC38T_SOURCE_DIR "/scripts/wine-run", dir = prefix + "/drive_c/VRC38T-test";
  const std::vector<std::string> files = {"vrc38t.exe", "data/VRC38T.HLP", "data/demo.eep", "COPYING",
                                          "README.md"};
  std::error_code ec;
  fs::remove_all(dir, ec);
  e2e::Ran installed = e2e::run_program(wine, {setup, "/S", "/D=C:\\VRC38T-test"}, cover);
  ASSERT_EQ(installed.status, 0) << installed.err;
  for (const std::string& f : files) EXPECT_TRUE(fs::exists(dir + "/" + f)) << f;
  e2e::Ran version = e2e::run_program(wine, {dir + "/vrc38t.exe", "--version"}, cover);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("vrc38t " VRC38T_VERSION, 0), 0u) << version.out;
  // In its own place (_?=), so that it is done when it returns.
  e2e::Ran removed = e2e::run_program(wine, {dir + "/Uninstall.exe", "/S", "_?=C:\\VRC38T-test"}, cover);
  EXPECT_EQ(removed.status, 0) << removed.err;
  for (const std::string& f : files) EXPECT_FALSE(fs::exists(dir + "/" + f)) << f;
  fs::remove_all(dir, ec);

  e2e::Ran listed = e2e::run_program(CMAKE_COMMAND, {"-E", "tar", "tf", zip}, cover);
  ASSERT_EQ(listed.status, 0) << listed.err;
  for (const std::string& f : files)
    EXPECT_NE(listed.out.find("vrc38t-" VRC38T_VERSION "-win64/" + f + "\n"), std::string::npos)
        << listed.out;
}

}  // namespace
