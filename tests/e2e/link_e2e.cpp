// SPDX-License-Identifier: GPL-3.0-or-later
// The radio link in a real terminal: vrc38t reads and writes a radio that ht880-sim serves on a
// real pseudo-terminal.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <termios.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "e2e/pty_terminal.hpp"
#include "e2e/simulated_radio.hpp"
#include "support/line_checks.hpp"

using e2e::program_item;
using e2e::read_file;
using e2e::read_radio;
using e2e::start_read;

namespace {

using line_checks::exclusive;
using line_checks::opens_as_ordinary_user;

// A read that cannot open the port: "Check connection" with the reason on the status row, and
// Cancel takes the dialog away.
void read_says_check_connection(e2e::Terminal& t, const std::string& reason) {
  start_read(t);
  ASSERT_TRUE(t.wait_text("Check connection. Retry or Cancel ?"));
  EXPECT_NE(t.row(24).find(reason), std::string::npos) << t.screen();
  t.type("c");
  ASSERT_TRUE(t.wait_gone("Check connection"));
}

TEST(LinkE2E, ReadsARadioShowsItsChannelsAndWritesItBack) {
  std::string demo = read_file(VRC38T_DATA_DIR "/demo.eep");
  ASSERT_EQ(demo.size(), 1024u);
  e2e::SimulatedRadio radio(demo);
  ASSERT_EQ(radio.device.rfind("/dev/", 0), 0u) << radio.device;
  e2e::Launch launch;
  launch.args = {"--com1", radio.device};
  e2e::Terminal t(launch);
  e2e::to_main_screen(t);

  // The main screen with the radio's channels, the cursor on channel 1.
  read_radio(t);
  EXPECT_NE(t.row(8).find("147.00"), std::string::npos);
  EXPECT_NE(t.row(2).find("HT-880V"), std::string::npos);

  t.key(e2e::F10, e2e::SHIFT);  // delete channel 1, so the radio gets something new
  ASSERT_TRUE(t.wait_row(7, "147.00"));
  e2e::write_radio(t);

  // The edit data, as F4 saves them, are in the radio up to 0x3D7; the rest is the radio's own.
  std::string saved = e2e::save_with_f4(t);
  ASSERT_EQ(saved.size(), 1074u);
  std::string written = read_file(radio.eeprom);
  ASSERT_EQ(written.size(), 1024u);
  EXPECT_EQ(written.substr(0, 0x3D8), saved.substr(50, 0x3D8));
  EXPECT_EQ(written.substr(0x3D8), demo.substr(0x3D8));
  EXPECT_NE(written, demo);

  e2e::leave(t);
}

// Memory-map mode: the keyword and the key file in the help path A:\VRC38T. A byte of channel 1
// and one among the tuning values change; a write takes the first to the radio, not the second.
TEST(LinkE2E, TheMemoryMapChangesBytesAndAWriteTakesThoseBelowTheTuningValues) {
  std::string demo = read_file(VRC38T_DATA_DIR "/demo.eep");
  ASSERT_EQ(demo.size(), 1024u);
  ASSERT_EQ(demo.substr(0x10, 4), std::string("\x00\x20\x65\x14", 4));  // 146.52 MHz
  ASSERT_EQ(uint8_t(demo[0x3FF]), 0xFF);
  e2e::SimulatedRadio radio(demo);
  e2e::Launch launch;
  launch.args = {"--com1", radio.device, "memmap"};
  launch.files = {{"data/vrc38t/A/VRC38T/vrc38t.kdf", VRC38T_ACCESS_CODE}};
  e2e::Terminal t(launch);
  e2e::to_main_screen(t);
  read_radio(t);

  program_item(t, "m");
  ASSERT_TRUE(t.wait_row(2, "Memory Map"));
  ASSERT_TRUE(t.wait_row(20, "01_ │ 00 20 65 14 00 20 65 14"));
  t.key(e2e::UP);
  t.key(e2e::RIGHT);
  t.type("25");
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_row(4, "[012]"));
  EXPECT_NE(t.row(20).find("01_ │ 00 25 65 14 00 20 65 14"), std::string::npos) << t.screen();
  t.key(e2e::END);
  t.type("5a");
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_row(6, "3F_ │ 5A 05 23 32 FF FF FF 91 3C 46 FF FF FF FF FF 5A"));
  t.key(e2e::ESC);
  // The main screen: channel 1 receives on 146.525 MHz now.
  ASSERT_TRUE(t.wait_row(7, "146.52500 146.52000"));

  e2e::write_radio(t);
  std::string written = read_file(radio.eeprom);
  std::string expected = demo;
  expected[0x11] = '\x25';
  EXPECT_EQ(written, expected);  // 0x3FF is still the radio's own 0xFF

  e2e::leave(t);
}

TEST(LinkE2E, DemoStartsTheSimulatedRadioAndStopsItOnExit) {
  e2e::Launch launch;
  launch.args = {"--demo"};
  e2e::Terminal t(launch);
  e2e::to_main_screen(t);
  read_radio(t);
  std::string radio = t.data_home() + "/vrc38t/demo-radio.eep";
  EXPECT_EQ(read_file(radio), read_file(VRC38T_DATA_DIR "/demo.eep"));

  e2e::leave(t);
  // No ht880-sim serves the demo radio any more.
  bool running = false;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string cmdline = read_file(entry.path().string() + "/cmdline");
    running = running ||
              (cmdline.find("ht880-sim") != std::string::npos && cmdline.find(radio) != std::string::npos);
  }
  EXPECT_FALSE(running);
}

// The status row says why the port did not open: a device that is not there, or none set.
TEST(LinkE2E, AMissingDeviceGivesCheckConnection) {
  const struct {
    std::vector<std::string> args;
    const char* reason;
  } cases[] = {
      {{"--com1", "/dev/vrc38t-no-such-port"}, "/dev/vrc38t-no-such-port: No such file or directory"},
      {{}, "COM1: no serial device is set (--com1 DEV, or com1 in [ports])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    e2e::Launch launch;
    launch.args = c.args;
    e2e::Terminal t(launch);
    e2e::to_main_screen(t);
    ASSERT_NO_FATAL_FAILURE(read_says_check_connection(t, c.reason));
  }
}

// The radio's line hangs up half-way through a read (its simulator closes the pseudo-terminal, as
// a pulled cable does): the status row says so; the retry finds the device gone.
TEST(LinkE2E, APulledCableIsSaidOnTheStatusRow) {
  e2e::SimulatedRadio radio(read_file(VRC38T_DATA_DIR "/demo.eep"), {"--hang-up-after", "700"});
  e2e::Launch launch;
  launch.args = {"--com1", radio.device};
  e2e::Terminal t(launch);
  e2e::to_main_screen(t);
  start_read(t);
  ASSERT_TRUE(t.wait_text("Check connection. Retry or Cancel ?"));
  EXPECT_NE(t.row(24).find(radio.device + ": the cable was unplugged"), std::string::npos) << t.screen();
  t.key(e2e::ENTER);  // Retry
  ASSERT_TRUE(t.wait_row(24, radio.device + ": No such file or directory"));
  t.type("c");
  ASSERT_TRUE(t.wait_gone("Check connection"));
}

// COM2 mapped alone, on the command line or in the configuration: a stored COM2 is kept (the
// program sees two ports) and the radio operations use its device.
TEST(LinkE2E, Com2MappedAloneIsKept) {
  std::string settings(80, '\0');
  settings[10] = 1;  // Black & White
  settings[11] = 1;  // COM2
  settings.replace(12, 14, "A:\\VRC38T\\DATA");
  settings.replace(40, 9, "A:\\VRC38T");
  const char* device = "/dev/vrc38t-no-such-com2";
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string config;
  } cases[] = {
      {"--com2", {"--com2", device}, ""},
      {"[ports] com2", {}, std::string("[ports]\ncom2 = \"") + device + "\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::Launch launch;
    launch.args = c.args;
    launch.files = {{"config/vrc38t/VRC38T.BK", settings}};
    if (!c.config.empty()) launch.files.push_back({"config/vrc38t/vrc38t.toml", c.config});
    e2e::Terminal t(launch);
    e2e::to_main_screen(t);
    ASSERT_NO_FATAL_FAILURE(
        read_says_check_connection(t, std::string(device) + ": No such file or directory"));
    e2e::leave(t);
    std::string bk = read_file(t.config_home() + "/vrc38t/VRC38T.BK");
    ASSERT_EQ(bk.size(), 80u);
    EXPECT_EQ(bk[11], 1);
  }
}

// A serial device of group dialout, for a user who is not in it: the status row says which group
// to join (a device whose long name leaves no room gives its COM port instead), and the command
// line says the same.
TEST(LinkE2E, APortOfAGroupTheUserIsNotInSaysWhichGroupToJoin) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a device node and drop to another user";
  const passwd* nobody = getpwnam("nobody");
  const group* dialout = getgrnam("dialout");
  if (!nobody || !dialout) GTEST_SKIP() << "needs the user nobody and the group dialout";
  // The node stands for the cable: a pseudo-terminal's device number, in a directory of the test.
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  char slave[128];
  ASSERT_EQ(grantpt(master) | unlockpt(master) | ptsname_r(master, slave, sizeof slave), 0);
  struct stat pts;
  ASSERT_EQ(stat(slave, &pts), 0);
  char dir[] = "/tmp/vrc38t-dialout-XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  ASSERT_EQ(chmod(dir, 0755), 0);
  std::string home = std::string(dir) + "/home";  // the command line's, its own
  ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  ASSERT_EQ(chown(home.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  std::string program = e2e::reachable_copy(VRC38T_BIN, std::string(dir) + "/bin");
  const struct {
    std::string node, reason;
  } cases[] = {
      {std::string(dir) + "/ttyUSB0", std::string(dir) + "/ttyUSB0: Permission denied (join group dialout)"},
      {std::string(dir) + "/usb-FTDI_FT232R_USB_UART_A10KZP6H-if00-port0",
       "COM1: Permission denied (join group dialout)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.node);
    ASSERT_EQ(mknod(c.node.c_str(), S_IFCHR | 0660, pts.st_rdev), 0) << strerror(errno);
    ASSERT_EQ(chown(c.node.c_str(), 0, dialout->gr_gid), 0);
    ASSERT_EQ(chmod(c.node.c_str(), 0660), 0);
    e2e::Launch launch;
    launch.args = {"--com1", c.node};
    launch.user = int(nobody->pw_uid);
    e2e::Terminal t(launch);
    e2e::to_main_screen(t);
    ASSERT_NO_FATAL_FAILURE(read_says_check_connection(t, c.reason));
    e2e::leave(t);
    // The command line gives the same reason, with the whole device name and the fix.
    e2e::Ran cli = e2e::run_program(
        "/usr/bin/setpriv",
        {"--reuid=" + std::to_string(nobody->pw_uid), "--regid=" + std::to_string(nobody->pw_gid),
         "--clear-groups", program, "read", "x.dat", "--quiet", "--port", c.node},
        home, {{"HOME", home}, {"XDG_CONFIG_HOME", home}, {"XDG_DATA_HOME", home}});
    EXPECT_EQ(cli.status, 1);
    EXPECT_EQ(cli.err,
              "vrc38t: " + c.node +
                  ": Permission denied (join group dialout): sudo usermod -aG dialout $USER, then log "
                  "in again\n");
    unlink(c.node.c_str());
  }
  std::filesystem::remove_all(dir);
  close(master);
}

// With two ports mapped the read talks on the one the port dialog chose, and the choice is kept
// for the next start.
TEST(LinkE2E, TheNextReadTalksOnTheComPortChosenInTheSetup) {
  e2e::SimulatedRadio radio(read_file(VRC38T_DATA_DIR "/demo.eep"));
  ASSERT_EQ(radio.device.rfind("/dev/", 0), 0u) << radio.device;
  e2e::Launch launch;
  launch.args = {"--com1", "/dev/vrc38t-no-such-port", "--com2", radio.device};
  e2e::Terminal t(launch);
  e2e::to_main_screen(t);
  ASSERT_NO_FATAL_FAILURE(read_says_check_connection(t, "/dev/vrc38t-no-such-port"));
  ASSERT_TRUE(t.wait_row(2, "Read from radio"));  // back in the Program menu
  t.key(e2e::RIGHT);
  ASSERT_TRUE(t.wait_row(2, "Communication port"));
  t.type("c");
  ASSERT_TRUE(t.wait_text("Setup Communication Port"));
  t.type("2");
  ASSERT_TRUE(t.wait_row(24, "Arrows:Move  Alt:Menu"));
  read_radio(t);
  e2e::leave(t);
  std::string bk = read_file(t.config_home() + "/vrc38t/VRC38T.BK");
  ASSERT_EQ(bk.size(), 80u);
  EXPECT_EQ(bk[11], 1);
}

// A line nobody answers on, which the test holds as a new pseudo-terminal is left (cooked, echo,
// hang-up on close, 38400 bit/s) with flow control and one stop bit on top.
TEST(LinkE2E, ThePortIsRaw9600Bits8N2WhileOpenAndFreeForTheNextProgramAfterwards) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(master, 0);
  char device[128];
  ASSERT_EQ(grantpt(master) | unlockpt(master) | ptsname_r(master, device, sizeof device), 0);
  termios t0;
  ASSERT_EQ(tcgetattr(master, &t0), 0);  // a master's settings are its slave's
  t0.c_cflag = (t0.c_cflag & ~tcflag_t(CSTOPB)) | HUPCL | CRTSCTS;
  t0.c_iflag |= IXON | IXOFF | ICRNL;
  t0.c_lflag |= ICANON | ECHO | ISIG;
  t0.c_oflag |= OPOST | ONLCR;
  cfsetspeed(&t0, B38400);
  ASSERT_EQ(tcsetattr(master, TCSANOW, &t0), 0);

  e2e::Launch launch;
  launch.args = {"--com1", device};
  e2e::Terminal t(launch);
  e2e::to_main_screen(t);
  start_read(t);
  ASSERT_TRUE(t.wait_text("Check connection. Retry or Cancel ?"));
  // The dialog is up before the link closes: the port is still the program's.
  termios line;
  ASSERT_EQ(tcgetattr(master, &line), 0);
  EXPECT_EQ(cfgetispeed(&line), speed_t(B9600));
  EXPECT_EQ(cfgetospeed(&line), speed_t(B9600));
  EXPECT_EQ(line.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS | HUPCL | CLOCAL | CREAD),
            tcflag_t(CS8 | CSTOPB | CLOCAL | CREAD));
  EXPECT_EQ(line.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT), 0u);
  EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(line.c_oflag & OPOST, 0u);
  EXPECT_EQ(exclusive(device), 1);
  // What the radio heard: the identify request, "PROGRAM" when it stayed silent, and no more.
  std::string heard;
  char b[64];
  for (ssize_t n; (n = read(master, b, sizeof b)) > 0;) heard.append(b, size_t(n));
  EXPECT_EQ(heard, "\x02PROGRAM");

  t.type("c");
  ASSERT_TRUE(t.wait_gone("Check connection"));
  EXPECT_EQ(exclusive(device), 0);  // the next program may open it
  e2e::leave(t);
  close(master);
}

// A signal or a crash that ends the program while it has the port open: the port leaves exclusive
// mode on the way out, which on a pseudo-terminal outlives the close. The test holds the line
// itself, so nobody else clears the mode.
TEST(LinkE2E, ASignalThatEndsTheProgramWithThePortOpenLeavesThePortFree) {
  for (int sig : {SIGTERM, SIGHUP, SIGSEGV}) {
    SCOPED_TRACE(strsignal(sig));
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(master, 0);
    char device[128];
    ASSERT_EQ(grantpt(master) | unlockpt(master) | ptsname_r(master, device, sizeof device), 0);
    ASSERT_EQ(chmod(device, 0666), 0);  // so that an ordinary user may open it at all
    e2e::Launch launch;
    launch.args = {"--com1", device};
    e2e::Terminal t(launch);
    e2e::to_main_screen(t);
    start_read(t);
    ASSERT_TRUE(t.wait_text("Check connection. Retry or Cancel ?"));  // the port is still open
    ASSERT_EQ(exclusive(device), 1);
    t.signal(sig);
    ASSERT_TRUE(t.wait_exit());
    EXPECT_EQ(exclusive(device), 0);
    EXPECT_TRUE(opens_as_ordinary_user(device));
    close(master);
  }
}

// Killed in the middle of a read, even by SIGKILL, which no handler sees: the simulated radio
// clears the exclusive mode at the last close, as a real line does, and the next program reads.
TEST(LinkE2E, AProgramKilledInTheMiddleOfAReadLeavesTheSimulatedRadioToTheNext) {
  for (int sig : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(strsignal(sig));
    e2e::SimulatedRadio radio(read_file(VRC38T_DATA_DIR "/demo.eep"));
    ASSERT_EQ(chmod(radio.device.c_str(), 0666), 0);
    e2e::Launch launch;
    launch.args = {"--com1", radio.device};
    {
      e2e::Terminal t(launch);
      e2e::to_main_screen(t);
      start_read(t);
      ASSERT_TRUE(t.wait_text("Block  2"));
      t.signal(sig);
      ASSERT_TRUE(t.wait_exit());
    }
    // The radio learns of the close a moment later.
    for (int ms = 0; exclusive(radio.device.c_str()) != 0 && ms < e2e::WAIT_MS; ms += 10) usleep(10000);
    EXPECT_EQ(exclusive(radio.device.c_str()), 0);
    EXPECT_TRUE(opens_as_ordinary_user(radio.device.c_str()));
    e2e::Terminal next(launch);
    e2e::to_main_screen(next);
    read_radio(next);
    e2e::leave(next);
  }
}

TEST(LinkE2E, APortAnotherProgramHoldsGivesCheckConnectionAndRetryWorksOnceItIsFree) {
  const struct {
    const char* name;
    bool lock, exclusive;
  } holders[] = {{"a lock", true, false}, {"exclusive mode", false, true}, {"both", true, true}};
  for (const auto& h : holders) {
    SCOPED_TRACE(h.name);
    e2e::SimulatedRadio radio(read_file(VRC38T_DATA_DIR "/demo.eep"));
    int holder = open(radio.device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    if (h.lock) {
      ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    }
    if (h.exclusive) {
      ASSERT_EQ(ioctl(holder, TIOCEXCL), 0);
    }
    e2e::Launch launch;
    launch.args = {"--com1", radio.device};
    e2e::Terminal t(launch);
    e2e::to_main_screen(t);
    start_read(t);
    ASSERT_TRUE(t.wait_text("Check connection. Retry or Cancel ?"));
    EXPECT_NE(t.row(24).find("Device or resource busy"), std::string::npos) << t.row(24);
    // The holder's exclusive mode is its own: the program that could not have the port leaves it.
    int on = -1;
    ioctl(holder, TIOCGEXCL, &on);
    EXPECT_EQ(on, h.exclusive ? 1 : 0);
    ioctl(holder, TIOCNXCL);
    close(holder);
    t.key(e2e::ENTER);  // Retry: the blocks come in
    ASSERT_TRUE(t.wait_text("Block  2"));
  }
}

// Waits until the radio's report holds the text (after the position given); false after the
// deadline.
bool wait_report(const e2e::SimulatedRadio& radio, const std::string& text, size_t after = 0) {
  for (int waited = 0; waited < e2e::WAIT_MS; waited += 5) {
    std::string r = read_file(radio.report);
    if (r.size() > after && r.find(text, after) != std::string::npos) return true;
    usleep(5000);
  }
  ADD_FAILURE() << "the radio did not report " << text << ":\n" << read_file(radio.report);
  return false;
}

// Whether the two cells of "RX" (row 7) or "TX" (row 8) of the test mode window carry the mark:
// another colour (or on a terminal without colours, another rendition) than the window's beside
// them. Polled, as the program redraws.
bool wait_marked(e2e::Terminal& t, int y) {
  for (int waited = 0; waited < e2e::WAIT_MS; waited += 5) {
    t.row(y);  // takes what the program wrote; cell() alone does not
    VTermScreenCell mark = t.cell(21, y), plain = t.cell(19, y);
    if (!vterm_color_is_equal(&mark.bg, &plain.bg) || !vterm_color_is_equal(&mark.fg, &plain.fg) ||
        mark.attrs.reverse != plain.attrs.reverse || mark.attrs.bold != plain.attrs.bold ||
        mark.attrs.underline != plain.attrs.underline)
      return true;
    usleep(5000);
  }
  ADD_FAILURE() << "row " << y << " is not marked:\n" << t.screen();
  return false;
}

// The test mode on the radio: the transmitter on and off, RF Power tuned one step and kept. The
// radio answers the maker word and the tuning key pair slowly, as the long silence limit allows.
TEST(LinkE2E, TestModeSwitchesTheTransmitterAndTunesRfPowerOneStep) {
  std::string demo = read_file(VRC38T_DATA_DIR "/demo.eep");
  ASSERT_EQ(uint8_t(demo[0x3F3]), 0x32);
  e2e::SimulatedRadio radio(demo, {"--slow-ms", "300"});
  e2e::Launch launch;
  launch.args = {"--com1", radio.device};
  e2e::Terminal t(launch);
  e2e::to_main_screen(t);
  read_radio(t);

  program_item(t, "t");
  ASSERT_TRUE(t.wait_text("Test Mode Channel & Signalling"));
  ASSERT_TRUE(t.wait_row(7, "RX [146.52000]MHz   [None "));
  ASSERT_TRUE(wait_report(radio, "radio: channel 1\nradio: tone none\n"));
  ASSERT_TRUE(wait_marked(t, 7));
  // Keys typed while the program sends paced bytes are dropped: each waits for the screen.
  t.key(e2e::SPACE);
  ASSERT_TRUE(wait_report(radio, "radio: transmitter ON\n"));
  ASSERT_TRUE(wait_marked(t, 8));
  size_t on = read_file(radio.report).size();
  t.key(e2e::SPACE);
  ASSERT_TRUE(wait_report(radio, "radio: transmitter off\n", on));
  ASSERT_TRUE(wait_marked(t, 7));

  t.key(e2e::F10);
  ASSERT_TRUE(t.wait_text("Caution !!"));
  t.key(e2e::DOWN);
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_row(18, "Data :  50"));
  ASSERT_TRUE(wait_report(radio, "radio: transmitter ON\n", on));
  t.key(e2e::RIGHT);
  ASSERT_TRUE(t.wait_row(18, "Data :  51"));
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_gone("Data :"));
  ASSERT_TRUE(t.wait_text("Caution !!"));
  t.key(e2e::ESC);  // out of the tuning mode and the test mode
  ASSERT_TRUE(t.wait_gone("Caution !!"));
  ASSERT_TRUE(t.wait_gone("Test Mode"));
  ASSERT_TRUE(wait_report(radio, "radio: test state off\n"));
  ASSERT_TRUE(wait_report(radio, "session: "));

  std::string report = read_file(radio.report);
  EXPECT_NE(report.find("radio: tuning P 33 (EEPROM 3F3)\n"), std::string::npos) << report;
  EXPECT_EQ(report.rfind("radio: transmitter"), report.rfind("radio: transmitter off")) << report;
  EXPECT_EQ(report.find("ended with the transmitter ON"), std::string::npos) << report;
  std::string eeprom = read_file(radio.eeprom);
  ASSERT_EQ(eeprom.size(), 1024u);
  EXPECT_EQ(uint8_t(eeprom[0x3F3]), 0x33);
  EXPECT_EQ(eeprom.substr(0, 0x3F3), demo.substr(0, 0x3F3));

  e2e::leave(t);
}

}  // namespace
