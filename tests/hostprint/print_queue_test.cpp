// SPDX-License-Identifier: GPL-3.0-or-later
// The printer's destinations for real: a private CUPS server and files.
#include "host/posix/print_queue.hpp"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "support/private_cups.hpp"

namespace fs = std::filesystem;
using private_cups::read_text;

namespace {

// Every byte value, a printer's control bytes among them.
std::string all_bytes() {
  std::string s = "VRC-38T\n\r\f";
  for (int i = 0; i < 256; i++) s += char(i);
  s += std::string("\0\0\r\r\f\xFF\xFF\n", 8);
  return s;
}

int print(const char* destination, const std::string& bytes, int deadline_ms = PRINT_JOB_DEADLINE_MS) {
  return destination_print(destination, bytes.data(), bytes.size(), nullptr, deadline_ms);
}

// libcups takes its server from CUPS_SERVER; it reads it again after cupsSetServer(nullptr).
void use_server(const std::string& socket) {
  setenv("CUPS_SERVER", socket.c_str(), 1);
  cupsSetServer(nullptr);
}

struct Cups : ::testing::Test {
  static inline private_cups::Server* server = nullptr;
  static inline std::string skip_reason;  // why the private server does not run, "" when it does
  static void SetUpTestSuite() {
    // The default destination is the server's, not one a user set for themselves.
    unsetenv("LPDEST");
    unsetenv("PRINTER");
    skip_reason = private_cups::cannot_run();
    if (!skip_reason.empty()) return;
    server = new private_cups::Server;
    std::string error = server->start();
    if (!error.empty()) {
      delete server;
      server = nullptr;
      skip_reason = "the private cupsd cannot start: " + error;
      return;
    }
    setenv("HOME", server->dir.c_str(), 1);  // no lpoptions of the user's
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    if (!skip_reason.empty()) GTEST_SKIP() << skip_reason;
    use_server(server->socket);
  }
};

TEST_F(Cups, BytesArriveUnchangedAsOneRawJob) {
  std::string bytes = all_bytes();
  for (const char* destination : {"cups:pass", "cups"}) {  // by name and as the default
    ASSERT_EQ(print(destination, bytes), 0) << destination << "\n" << server->log();
    EXPECT_TRUE(read_text(server->device_file("pass")) == bytes) << destination;
  }
}

TEST_F(Cups, ReadyOnlyForAQueueThatExistsRunsAndAccepts) {
  struct {
    const char* destination;
    bool ready;
  } cases[] = {
      {"cups", true},          {"cups:pass", true},       {"cups:abort", true}, {"cups:nosuch", false},
      {"cups:stopped", false}, {"cups:rejecting", false}, {"cups:", false},     {"lpt1", false},
  };
  for (auto& c : cases) EXPECT_EQ(destination_ready(c.destination), c.ready) << c.destination;
}

TEST_F(Cups, AJobTheServerAbortsFailsAndIsNotLeftQueued) {
  EXPECT_EQ(print("cups:abort", all_bytes()), -1);
  cups_job_t* jobs = nullptr;
  int n = cupsGetJobs(&jobs, "abort", 0, CUPS_WHICHJOBS_ACTIVE);
  cupsFreeJobs(n, jobs);
  EXPECT_EQ(n, 0);
  // The queue is still there for the next job.
  EXPECT_TRUE(destination_ready("cups:abort"));
}

TEST_F(Cups, JobsForAQueueThatCannotPrintFail) {
  for (const char* destination : {"cups:nosuch", "cups:rejecting"})
    EXPECT_EQ(print(destination, "x"), -1) << destination;
}

TEST_F(Cups, NoServerIsNotReady) {
  use_server(server->dir + "/nothing-here.sock");
  EXPECT_FALSE(destination_ready("cups"));
  EXPECT_FALSE(destination_ready("cups:pass"));
  EXPECT_EQ(print("cups:pass", "x"), -1);
}

struct Files : ::testing::Test {
  std::string dir;
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "vrc38t-printfile-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

TEST_F(Files, JobsAreAppendedUnchanged) {
  std::string path = dir + "/print.txt", destination = "file:" + path;
  EXPECT_TRUE(destination_ready(destination.c_str()));
  std::string bytes = all_bytes();
  EXPECT_EQ(print(destination.c_str(), bytes), 0);
  EXPECT_EQ(print(destination.c_str(), "second"), 0);
  EXPECT_TRUE(read_text(path) == bytes + "second");
}

TEST_F(Files, AFileThatCannotBeWrittenIsNotReady) {
  std::string missing = "file:" + dir + "/no-such-directory/print.txt";
  EXPECT_FALSE(destination_ready(missing.c_str()));
  EXPECT_EQ(print(missing.c_str(), "x"), -1);
  std::string directory = "file:" + dir;
  EXPECT_FALSE(destination_ready(directory.c_str()));
}

TEST_F(Files, AWriteThatFailsFailsTheJob) {
  // /dev/full opens, and every write to it fails.
  ASSERT_TRUE(destination_ready("file:/dev/full"));
  EXPECT_EQ(print("file:/dev/full", all_bytes()), -1);
}

TEST_F(Files, AFifoWithoutAReaderIsNotReadyAndOneWithAReaderTakesTheWholeJob) {
  std::string fifo = dir + "/fifo", destination = "file:" + fifo;
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A check that waits for a reader is let go by one after the deadline, and fails.
  auto at_once = [&](auto check) {
    auto result = std::async(std::launch::async, check);
    if (result.wait_for(std::chrono::seconds(20)) == std::future_status::timeout) {
      ADD_FAILURE() << "waits for a reader";
      int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
      auto r = result.get();
      if (fd >= 0) close(fd);
      return r;
    }
    return result.get();
  };
  EXPECT_FALSE(at_once([&] { return destination_ready(destination.c_str()); }));
  EXPECT_EQ(at_once([&] { return print(destination.c_str(), "x"); }), -1);

  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(destination_ready(destination.c_str()));
  // More than the pipe holds: the writes wait for the reader.
  std::string bytes(1 << 20, 'x');
  auto job = std::async(std::launch::async, [&] { return print(destination.c_str(), bytes); });
  std::string got;
  char buffer[65536];
  for (bool done = false; !done;) {
    done = job.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready;
    for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, size_t(n));
  }
  close(reader);
  EXPECT_EQ(job.get(), 0);
  EXPECT_TRUE(got == bytes) << got.size();
}

TEST_F(Files, AReaderThatGoesAwayFailsTheJobAndNotTheProgram) {
  std::string fifo = dir + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The reader is there before the job; it takes one byte and leaves, and the rest of the job
  // finds no reader (EPIPE, and SIGPIPE, which must not end the program).
  int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  std::thread reader([fd] {
    pollfd p{fd, POLLIN, 0};
    char c;
    if (poll(&p, 1, 20000) == 1) {
      EXPECT_EQ(read(fd, &c, 1), 1);
    }
    close(fd);
  });
  std::string destination = "file:" + fifo;
  EXPECT_EQ(print(destination.c_str(), std::string(1 << 20, 'x')), -1);
  reader.join();
}

// A reader that stops taking the job (a spooler that stalls, a printer device that is off line)
// fails it once it has taken nothing for the time limit, instead of holding the program for ever;
// one that goes on taking it, however slowly, does not.
TEST_F(Files, AReaderThatStopsFailsTheJobAfterTheTimeLimit) {
  std::string fifo = dir + "/fifo", destination = "file:" + fifo;
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  constexpr int LIMIT_MS = 300;
  std::string bytes(1 << 20, 'x');
  auto job = std::async(std::launch::async, [&] { return print(destination.c_str(), bytes, LIMIT_MS); });
  // It takes a little, slower than the limit allows for the whole, then nothing.
  std::string got;
  char buffer[4096];
  for (int i = 0; i < 20; i++) {
    poll(nullptr, 0, LIMIT_MS / 2);
    ssize_t n = read(reader, buffer, sizeof buffer);
    if (n > 0) got.append(buffer, size_t(n));
  }
  bool ended = job.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  EXPECT_TRUE(ended) << "the job waits for the reader for ever";
  close(reader);  // lets a job that waits go
  EXPECT_EQ(job.get(), -1);
  EXPECT_GE(got.size(), 20u * sizeof buffer);
  EXPECT_LT(got.size(), bytes.size());
}

}  // namespace
