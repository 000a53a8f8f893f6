// The radio link in a real terminal: vrc38t reads and writes a radio that ht880-sim serves on a
// real pseudo-terminal.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "e2e/pty_terminal.hpp"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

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

// Program menu, then the item with the hot letter.
void program_item(e2e::Terminal& t, const char* letter) {
  t.tap_alt();
  ASSERT_TRUE(t.wait_row(0, "Program"));
  for (int i = 0; i < 6 && t.screen().find("Read from radio") == std::string::npos; i++) {
    t.key(e2e::RIGHT);
    t.pump(50);
  }
  ASSERT_TRUE(t.wait_text("Read from radio"));
  t.type(letter);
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

  program_item(t, "r");
  ASSERT_TRUE(t.wait_text("Read data from the radio."));
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_text("Done reading the radio data."));
  t.key(e2e::ENTER);
  // The main screen with the radio's channels, the cursor on channel 1.
  ASSERT_TRUE(t.wait_row(7, "146.52"));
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

  t.key(e2e::F3);
  ASSERT_TRUE(t.wait_text("Return to Dos !"));
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_exit());
  EXPECT_EQ(t.exit_code(), 0);
}

TEST(LinkE2E, DemoStartsTheSimulatedRadioAndStopsItOnExit) {
  e2e::Launch launch;
  launch.args = {"--demo"};
  e2e::Terminal t(launch);
  start(t);
  program_item(t, "r");
  ASSERT_TRUE(t.wait_text("Read data from the radio."));
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_text("Done reading the radio data."));
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_row(7, "146.52"));
  std::string radio = t.data_home() + "/vrc38t/demo-radio.eep";
  EXPECT_EQ(read_file(radio), read_file(VRC38T_DATA_DIR "/demo.eep"));

  t.key(e2e::F3);
  ASSERT_TRUE(t.wait_text("Return to Dos !"));
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_exit());
  EXPECT_EQ(t.exit_code(), 0);
  // No ht880-sim serves the demo radio any more.
  bool running = false;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string cmdline = read_file(entry.path().string() + "/cmdline");
    running = running || (cmdline.find("ht880-sim") != std::string::npos &&
                          cmdline.find(radio) != std::string::npos);
  }
  EXPECT_FALSE(running);
}

TEST(LinkE2E, AMissingDeviceGivesCheckConnection) {
  e2e::Launch launch;
  launch.args = {"--com1", "/dev/vrc38t-no-such-port"};
  e2e::Terminal t(launch);
  start(t);
  program_item(t, "r");
  ASSERT_TRUE(t.wait_text("Read data from the radio."));
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_text("Check connection. Retry or Cancel ?"));
  EXPECT_NE(t.row(24).find("/dev/vrc38t-no-such-port: No such file or directory"), std::string::npos)
      << t.screen();
  t.type("c");
  ASSERT_TRUE(t.wait_gone("Check connection"));
}

TEST(LinkE2E, ABusyPortGivesCheckConnectionAndRetryWorksOnceItIsFree) {
  SimulatedRadio radio(read_file(VRC38T_DATA_DIR "/demo.eep"));
  int holder = open(radio.device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);  // another program has the port
  e2e::Launch launch;
  launch.args = {"--com1", radio.device};
  e2e::Terminal t(launch);
  start(t);
  program_item(t, "r");
  ASSERT_TRUE(t.wait_text("Read data from the radio."));
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_text("Check connection. Retry or Cancel ?"));
  close(holder);
  t.key(e2e::ENTER);  // Retry
  ASSERT_TRUE(t.wait_text("Done reading the radio data."));
}

}  // namespace
