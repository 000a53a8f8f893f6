// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated radio served on a real pseudo-terminal, on the real clock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "radio_sim.hpp"
#include "serve.hpp"
#include "support/line_checks.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto DEADLINE = std::chrono::seconds(10);  // generous: only a broken radio meets it

struct Served : ::testing::Test {
  Sim sim;
  SimLine line;
  char slave_path[128];
  std::atomic<bool> stop = false;
  std::thread server;
  char dir[40] = "/tmp/ht880-serve-test-XXXXXX";
  std::string eeprom;

  void SetUp() override {
    ASSERT_TRUE(mkdtemp(dir));
    eeprom = std::string(dir) + "/radio.eep";
    sim_init(sim, SIM_UHF);
    ASSERT_EQ(open_pty_line(line, slave_path, sizeof slave_path), 0);
  }
  void serve(std::FILE* report = nullptr) {
    server = std::thread([this, report] { serve_line(sim, line, eeprom.c_str(), report, &stop); });
  }
  void stop_serving() {
    stop = true;
    if (server.joinable()) server.join();
  }
  void TearDown() override {
    stop_serving();
    close_line(line);
    unlink(eeprom.c_str());
    rmdir(dir);
  }

  int open_slave() {
    int fd = open(slave_path, O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios t;
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
    return fd;
  }
  // Reads n bytes, or what came before the deadline.
  static std::vector<uint8_t> read_bytes(int fd, size_t n) {
    std::vector<uint8_t> got;
    auto end = Clock::now() + DEADLINE;
    while (got.size() < n && Clock::now() < end) {
      pollfd p = {fd, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      uint8_t b[64];
      ssize_t r = read(fd, b, std::min(sizeof b, n - got.size()));
      if (r > 0) got.insert(got.end(), b, b + r);
    }
    return got;
  }
  static void send(int fd, const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
};

using line_checks::exclusive;
using line_checks::opens_as_ordinary_user;

TEST_F(Served, AnswersAtTheSpeedOfTheLineAndSavesItsEeprom) {
  serve();
  int fd = open_slave();
  ASSERT_GE(fd, 0);
  send(fd, {'P', 'R', 'O', 'G', 'R', 'A', 'M'});
  EXPECT_EQ(read_bytes(fd, 1), std::vector<uint8_t>{0x06});
  // A block read: 4 bytes there and 12 back take 16 byte times on the wire.
  auto start = Clock::now();
  send(fd, {'R', 0x03, 0xD0, 0x08});
  std::vector<uint8_t> answer = read_bytes(fd, 12);
  auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
  ASSERT_EQ(answer.size(), 12u);
  EXPECT_EQ(std::string(answer.begin() + 9, answer.end()), "96R");
  EXPECT_GE(took, int64_t(16 * SIM_BYTE_US));

  send(fd, {0x06});
  EXPECT_EQ(read_bytes(fd, 1), std::vector<uint8_t>{0x06});
  send(fd, {'W', 0x00, 0x10, 0x08, 1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(read_bytes(fd, 1), std::vector<uint8_t>{0x06});
  // The file follows every change.
  Sim saved;
  auto end = Clock::now() + DEADLINE;
  bool stored = false;
  while (!stored && Clock::now() < end) {
    stored = sim_load(saved, eeprom.c_str()) == 0 && saved.eeprom[0x17] == 8;
    if (!stored) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(stored);
  close(fd);
}

TEST_F(Served, AnswersNobodyListensToAreLost) {
  serve();
  int fd = open_slave();
  ASSERT_GE(fd, 0);
  send(fd, {'P', 'R', 'O', 'G', 'R', 'A', 'M'});
  ASSERT_EQ(read_bytes(fd, 1), std::vector<uint8_t>{0x06});
  send(fd, {0x02});
  close(fd);  // before the answer
  // The radio sends its answer (the acknowledge and 8 bytes since it started) into a line
  // nobody has open. Its count of answer bytes only grows, so this wait cannot miss it.
  auto end = Clock::now() + DEADLINE;
  while ((std::atomic_ref(sim.answered).load() < 9 || std::atomic_ref(sim.out_count).load() != 0) &&
         Clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(std::atomic_ref(sim.out_count).load(), 0);
  fd = open_slave();
  ASSERT_GE(fd, 0);
  uint8_t b;
  EXPECT_EQ(read(fd, &b, 1), -1);  // nothing waiting for the next program
  send(fd, {0x02});
  std::vector<uint8_t> answer = read_bytes(fd, 8);
  EXPECT_EQ(std::string(answer.begin(), answer.begin() + 5), "R6922");
  close(fd);
}

// A program that opens the line twice in quick succession (as Node's tty streams do) and closes
// one of them still has the line: the two opens reach the watch as one event, and the radio
// answers all the same.
TEST_F(Served, AnswersAProgramThatOpenedTheLineTwiceAndClosedOnce) {
  int fd = open_slave();
  int second = open_slave();  // both opens queued before the radio looks
  ASSERT_GE(fd, 0);
  ASSERT_GE(second, 0);
  serve();
  close(second);
  send(fd, {'P', 'R', 'O', 'G', 'R', 'A', 'M'});
  EXPECT_EQ(read_bytes(fd, 1), std::vector<uint8_t>{0x06});
  send(fd, {'R', 0x03, 0xD0, 0x08});
  EXPECT_EQ(read_bytes(fd, 12).size(), 12u);
  close(fd);
}

// A session that ended before any answer went out lasted from its first byte to its last.
TEST_F(Served, ReportsASessionWithoutAnswers) {
  std::string path = std::string(dir) + "/report.txt";
  std::FILE* report = std::fopen(path.c_str(), "w");
  ASSERT_TRUE(report);
  serve(report);
  int fd = open_slave();
  ASSERT_GE(fd, 0);
  send(fd, {'P', 'R', 'O'});  // no whole request: the radio never answers
  close(fd);
  std::string text;
  auto end = Clock::now() + DEADLINE;
  while (text.find('\n') == std::string::npos && Clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    text.clear();
    if (std::FILE* f = std::fopen(path.c_str(), "r")) {
      char buf[256];
      while (std::fgets(buf, sizeof buf, f)) text += buf;
      std::fclose(f);
    }
  }
  stop_serving();
  std::fclose(report);
  unlink(path.c_str());
  double seconds = -1;
  ASSERT_EQ(std::sscanf(text.c_str(), "session: 3 bytes in, 0 bytes out, %lf s", &seconds), 1) << text;
  EXPECT_GE(seconds, 3 * SIM_BYTE_US / 1e6) << text;
  EXPECT_LT(seconds, 1.0) << text;
}

// The report: each session's bytes, what the radio does in its test state as it happens, and a
// transmitter a program left on when it closed the line.
TEST_F(Served, ReportsTheTestStateAndATransmitterLeftOn) {
  std::FILE* report = std::tmpfile();
  ASSERT_TRUE(report);
  serve(report);
  int fd = open_slave();
  ASSERT_GE(fd, 0);
  std::string word = sim_maker_word();
  send(fd, std::vector<uint8_t>(word.begin(), word.end()));
  ASSERT_EQ(read_bytes(fd, 1), std::vector<uint8_t>{0x06});
  for (std::vector<uint8_t> request : {std::vector<uint8_t>{'C', 2}, {'K', 0x11, 0x01}}) {
    send(fd, request);
    ASSERT_EQ(read_bytes(fd, 1), std::vector<uint8_t>{0x06});
  }
  close(fd);
  auto end = Clock::now() + DEADLINE;
  while (std::atomic_ref(sim.test.left_on).load() == 0 && Clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  stop_serving();
  std::rewind(report);
  std::string text;
  char line[256];
  while (std::fgets(line, sizeof line, report)) text += line;
  std::fclose(report);
  EXPECT_NE(
      text.find("radio: test state on\nradio: channel 2\nradio: key 11 pressed\nradio: transmitter ON\n"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("session: 12 bytes in, 3 bytes out"), std::string::npos) << text;
  EXPECT_NE(text.find("radio: the session ended with the transmitter ON\n"), std::string::npos) << text;
}

// A program killed while it held the line (locked and in exclusive mode, as the programmer holds
// it) never released it; on a pseudo-terminal the mode would outlive the last close and keep
// every ordinary user out. Others opening the line meanwhile do not end the program's hold.
TEST_F(Served, ExclusiveModeLeftByAProgramThatEndedIsClearedAtTheLastClose) {
  serve();
  ASSERT_EQ(chmod(slave_path, 0666), 0);  // so that an ordinary user may open it at all
  int fd = open_slave();
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  ASSERT_EQ(ioctl(fd, TIOCEXCL), 0);
  for (int i = 0; i < 3; i++) EXPECT_EQ(exclusive(slave_path), 1);
  EXPECT_FALSE(opens_as_ordinary_user(slave_path));  // while the program has it, the mode holds
  close(fd);  // as the kernel closes a killed program's line: without TIOCNXCL

  auto end = Clock::now() + DEADLINE;
  while (exclusive(slave_path) != 0 && Clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(exclusive(slave_path), 0);
  EXPECT_TRUE(opens_as_ordinary_user(slave_path));
  // And the radio answers the next program.
  fd = open_slave();
  ASSERT_GE(fd, 0);
  send(fd, {'P', 'R', 'O', 'G', 'R', 'A', 'M'});
  EXPECT_EQ(read_bytes(fd, 1), std::vector<uint8_t>{0x06});
  close(fd);
}

}  // namespace
