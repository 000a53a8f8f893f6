// The radio link in a real terminal: vrc38t reads and writes a radio that ht880-sim serves on a
// real pseudo-terminal.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <termios.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "e2e/pty_terminal.hpp"

using e2e::read_file;

namespace {

// ht880-sim on a new pseudo-terminal, with its EEPROM in a file of a temporary directory.
struct SimulatedRadio {
  pid_t pid = -1;
  std::string device;
  char dir[40] = "/tmp/vrc38t-link-e2e-XXXXXX";
  std::string eeprom;

  explicit SimulatedRadio(const std::string& image) {
    if (!mkdtemp(dir)) return;
    eeprom = std::string(dir) + "/radio.eep";
    std::ofstream(eeprom, std::ios::binary) << image;
    int out[2];
    if (pipe(out) != 0) return;
    pid = fork();
    if (pid == 0) {
      dup2(out[1], 1);
      close(out[0]);
      execl(HT880_SIM_BIN, "ht880-sim", "--pty", "--eeprom", eeprom.c_str(), (char*)nullptr);
      _exit(127);
    }
    close(out[1]);
    char c;
    pollfd p = {out[0], POLLIN, 0};
    while (poll(&p, 1, e2e::WAIT_MS) == 1 && read(out[0], &c, 1) == 1 && c != '\n') device += c;
    close(out[0]);
  }
  ~SimulatedRadio() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    unlink(eeprom.c_str());
    rmdir(dir);
  }
};

void start(e2e::Terminal& t) {
  ASSERT_TRUE(t.wait_text("Press any key to start."));
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_row(24, "Arrows:Move  Alt:Menu"));
}

// The first item of each pull-down, in the order Right goes through them.
const char* const PULLDOWN_FIRST_ITEMS[] = {
    "Load", "Model Confirm", "Key assignment", "Read from radio", "Communication port", "General help"};
constexpr int PULLDOWNS = 6, PROGRAM_PULLDOWN = 3;

// Program menu, then the item with the hot letter. The bar opens on the pull-down last used;
// each Right waits for the next one, so a slow program is never sent past Program.
void program_item(e2e::Terminal& t, const char* letter) {
  t.tap_alt();
  ASSERT_TRUE(t.wait_row(24, "Enter:Select"));  // drawn with the pull-down
  int at = 0;
  while (at < PULLDOWNS && t.row(2).find(PULLDOWN_FIRST_ITEMS[at]) == std::string::npos) at++;
  ASSERT_LT(at, PULLDOWNS) << t.screen();
  for (; at != PROGRAM_PULLDOWN; at = (at + 1) % PULLDOWNS) {
    t.key(e2e::RIGHT);
    ASSERT_TRUE(t.wait_row(2, PULLDOWN_FIRST_ITEMS[(at + 1) % PULLDOWNS]));
  }
  t.type(letter);
}

// Program, Read from radio, Ok.
void start_read(e2e::Terminal& t) {
  program_item(t, "r");
  ASSERT_TRUE(t.wait_text("Read data from the radio."));
  t.key(e2e::ENTER);
}

// A whole read, up to the main screen with the radio's channels (the demo radio's first one).
void read_radio(e2e::Terminal& t) {
  start_read(t);
  ASSERT_TRUE(t.wait_text("Done reading the radio data."));
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_row(7, "146.52"));
}

// F3 and Ok: the program ends.
void leave(e2e::Terminal& t) {
  t.key(e2e::F3);
  ASSERT_TRUE(t.wait_text("Return to Dos !"));
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_exit());
  EXPECT_EQ(t.exit_code(), 0);
}

// Whether another open of the device finds it in exclusive mode: 1 or 0, -1 when the device
// cannot be opened (a user other than root is kept out by the exclusive mode itself).
int exclusive(const char* device) {
  int fd = open(device, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == EBUSY ? 1 : -1;
  int on = -1;
  ioctl(fd, TIOCGEXCL, &on);
  close(fd);
  return on;
}

// Whether an ordinary user can open the device now (run as root, the try drops to nobody in a
// child); the device must let others read and write it for the answer to mean anything.
bool opens_as_ordinary_user(const char* device) {
  pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    _exit(open(device, O_RDWR | O_NOCTTY | O_NONBLOCK) >= 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(LinkE2E, ReadsARadioShowsItsChannelsAndWritesItBack) {
  std::string demo = read_file(VRC38T_DATA_DIR "/demo.eep");
  ASSERT_EQ(demo.size(), 1024u);
  SimulatedRadio radio(demo);
  ASSERT_EQ(radio.device.rfind("/dev/", 0), 0u) << radio.device;
  e2e::Launch launch;
  launch.args = {"--com1", radio.device};
  e2e::Terminal t(launch);
  start(t);

  // The main screen with the radio's channels, the cursor on channel 1.
  read_radio(t);
  EXPECT_NE(t.row(8).find("147.00"), std::string::npos);
  EXPECT_NE(t.row(2).find("HT-880V"), std::string::npos);

  t.key(e2e::F10, e2e::SHIFT);  // delete channel 1, so the radio gets something new
  ASSERT_TRUE(t.wait_row(7, "147.00"));
  program_item(t, "w");
  ASSERT_TRUE(t.wait_text("Write data to the radio."));
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_text("Done writing the PC data."));
  t.key(e2e::ENTER);

  // The edit data, as F4 saves them, are in the radio up to 0x3D7; the rest is the radio's own.
  t.key(e2e::F4);
  ASSERT_TRUE(t.wait_text("Save file name : VRC38T.DAT"));
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_gone("Save file name"));
  ASSERT_TRUE(t.wait_gone("Please wait"));
  std::string saved = read_file(t.data_home() + "/vrc38t/A/VRC38T/DATA/VRC38T.DAT");
  ASSERT_EQ(saved.size(), 1074u);
  std::string written = read_file(radio.eeprom);
  ASSERT_EQ(written.size(), 1024u);
  EXPECT_EQ(written.substr(0, 0x3D8), saved.substr(50, 0x3D8));
  EXPECT_EQ(written.substr(0x3D8), demo.substr(0x3D8));
  EXPECT_NE(written, demo);

  leave(t);
}

TEST(LinkE2E, DemoStartsTheSimulatedRadioAndStopsItOnExit) {
  e2e::Launch launch;
  launch.args = {"--demo"};
  e2e::Terminal t(launch);
  start(t);
  read_radio(t);
  std::string radio = t.data_home() + "/vrc38t/demo-radio.eep";
  EXPECT_EQ(read_file(radio), read_file(VRC38T_DATA_DIR "/demo.eep"));

  leave(t);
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
    start(t);
    start_read(t);
    ASSERT_TRUE(t.wait_text("Check connection. Retry or Cancel ?"));
    EXPECT_NE(t.row(24).find(c.reason), std::string::npos) << t.screen();
    t.type("c");
    ASSERT_TRUE(t.wait_gone("Check connection"));
  }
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
    start(t);
    start_read(t);
    ASSERT_TRUE(t.wait_text("Check connection. Retry or Cancel ?"));
    EXPECT_NE(t.row(24).find(std::string(device) + ": No such file or directory"), std::string::npos)
        << t.row(24);
    t.type("c");
    ASSERT_TRUE(t.wait_gone("Check connection"));
    leave(t);
    std::string bk = read_file(t.config_home() + "/vrc38t/VRC38T.BK");
    ASSERT_EQ(bk.size(), 80u);
    EXPECT_EQ(bk[11], 1);
  }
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
  start(t);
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
  leave(t);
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
    start(t);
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
    SimulatedRadio radio(read_file(VRC38T_DATA_DIR "/demo.eep"));
    ASSERT_EQ(chmod(radio.device.c_str(), 0666), 0);
    e2e::Launch launch;
    launch.args = {"--com1", radio.device};
    {
      e2e::Terminal t(launch);
      start(t);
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
    start(next);
    read_radio(next);
    leave(next);
  }
}

TEST(LinkE2E, APortAnotherProgramHoldsGivesCheckConnectionAndRetryWorksOnceItIsFree) {
  const struct {
    const char* name;
    bool lock, exclusive;
  } holders[] = {{"a lock", true, false}, {"exclusive mode", false, true}, {"both", true, true}};
  for (const auto& h : holders) {
    SCOPED_TRACE(h.name);
    SimulatedRadio radio(read_file(VRC38T_DATA_DIR "/demo.eep"));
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
    start(t);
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

}  // namespace
