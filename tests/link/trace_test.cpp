// SPDX-License-Identifier: GPL-3.0-or-later
// The serial trace into files that cannot take it all: a FIFO whose reader has no room, a full
// disk. The link never waits for it, and what was lost is said at the end.
#include "link/trace.hpp"

// FIFOs and /dev/full are POSIX's; Windows has neither.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>

#include <gtest/gtest.h>

namespace {

struct TraceFiles : ::testing::Test {
  std::string dir;
  void SetUp() override {
    char tmpl[] = "/tmp/vrc38t-trace-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    char why[256];
    trace_stop(why, sizeof why);
    std::filesystem::remove_all(dir);
  }
};

// A burst of 16 bytes each way, as a block read makes them.
void trace_block() {
  for (int i = 0; i < 16; i++) trace_byte('>', uint8_t(i));
  for (int i = 0; i < 16; i++) trace_byte('<', uint8_t(0x1B + i));
}

TEST_F(TraceFiles, AReaderWithoutRoomNeverHoldsTheLinkAndTheLinesLeftOutAreCounted) {
  std::string fifo = dir + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(trace_start(fifo.c_str()), 0);
  // Far more than the pipe holds, and the reader takes nothing meanwhile.
  auto link = std::async(std::launch::async, [] {
    trace_event("open COM1 /dev/ttyUSB0");
    for (int i = 0; i < 5000; i++) trace_block();
    trace_event("close");
  });
  bool ended = link.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  EXPECT_TRUE(ended) << "the trace holds the link";
  if (!ended) close(reader);  // lets it go
  link.get();
  char why[256];
  ASSERT_EQ(trace_stop(why, sizeof why), -1);
  std::string said = why;
  EXPECT_NE(said.find(" lines left out: its reader did not take them in time"), std::string::npos) << said;
  EXPECT_GT(std::atol(why), 0);
  // What the pipe took is whole lines.
  std::string got;
  char buffer[65536];
  for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, size_t(n));
  close(reader);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), '\n');
  EXPECT_NE(got.find("   open COM1 /dev/ttyUSB0\n"), std::string::npos);
  EXPECT_NE(got.find(" > 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F  ................\n"),
            std::string::npos);
  EXPECT_NE(got.find(" < 1B 1C 1D 1E 1F 20 21 22 23 24 25 26 27 28 29 2A  ..... !\"#$%&'()*\n"),
            std::string::npos);
}

TEST_F(TraceFiles, AFullDiskCutsTheTraceShortAndSaysSo) {
  ASSERT_EQ(trace_start("/dev/full"), 0);
  trace_event("open COM1 /dev/ttyUSB0");
  trace_block();
  trace_event("close");
  char why[256];
  ASSERT_EQ(trace_stop(why, sizeof why), -1);
  EXPECT_STREQ(why, "cut short: No space left on device (4 lines not written)");
}

TEST_F(TraceFiles, AFileThatTakesEveryLineEndsWithoutComplaint) {
  std::string path = dir + "/trace.txt";
  ASSERT_EQ(trace_start(path.c_str()), 0);
  trace_event("open COM1 /dev/ttyUSB0");
  trace_block();
  trace_event("close");
  char why[256] = "";
  EXPECT_EQ(trace_stop(why, sizeof why), 0);
  EXPECT_STREQ(why, "");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_GT(st.st_size, 100);
}

}  // namespace

#endif
