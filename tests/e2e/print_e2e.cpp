// SPDX-License-Identifier: GPL-3.0-or-later
// Printing in a real terminal: F5 on the main screen to a file and to a private CUPS server.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "e2e/pty_terminal.hpp"
#include "host/posix/print_queue.hpp"
#include "print/print_fixture.hpp"
#include "support/private_cups.hpp"

using e2e::read_file;

namespace {

// Prints from the running program and compares what reached the destination with what the screen
// said. with_printer puts the destination into the configuration the program starts with; start,
// then load_fixture where the report needs data, then print_with_f5 bring it to the print, and
// must run in that order. The result is read back from the report file or from the private
// server's device file. Messages that may have come and gone are looked for in the terminal's
// whole output, not on the current screen.
constexpr size_t DATA_HEADER = 50;  // a data file: its header, then the radio image

e2e::Launch with_printer(const std::string& destination) {
  e2e::Launch l;
  l.files = {{"config/vrc38t/vrc38t.toml", "[printer]\ndestination = \"" + destination + "\"\n"}};
  // CUPS takes its default queue from these variables, so one set in the tester's shell would
  // change where "cups" prints.
  l.unset = {"LPDEST", "PRINTER"};
  return l;
}

void start(e2e::Terminal& t) {
  ASSERT_TRUE(t.wait_text("Press any key to start."));
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_row(24, "Arrows:Move  Alt:Menu"));
}

// F5 and Ok on the print question.
void print_with_f5(e2e::Terminal& t) {
  t.key(e2e::F5);
  ASSERT_TRUE(t.wait_text("Edit data print out."));
  t.key(e2e::ENTER);
}

// The fixture radio as RADIO1.DAT, made from the data file F4 saves with the defaults, and
// loaded.
void load_fixture(e2e::Terminal& t) {
  std::string data = t.data_home() + "/vrc38t/A/VRC38T/DATA";
  std::string file = e2e::save_with_f4(t);
  // The image is patched in place behind the header, so the size is checked first: 50 + 1024 =
  // 1074 bytes.
  ASSERT_EQ(file.size(), DATA_HEADER + 1024);
  print_fixture::apply(reinterpret_cast<uint8_t*>(file.data() + DATA_HEADER));
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // program loads it.
  std::ofstream(data + "/RADIO1.DAT", std::ios::binary) << file;
  e2e::load_file(t, "RADIO1.DAT");
}

// The date line of a page header printed now.
std::string date_line_now() {
  static const char* const months[] = {"Jan.", "Feb.", "Mar.", "Apr.", "May ", "Jun.",
                                       "Jul.", "Aug.", "Sep.", "Oct.", "Nov.", "Dec."};
  time_t now = time(nullptr);
  tm t;
  localtime_r(&now, &t);
  // 13 becomes 1 and 12 stays 12; midnight stays 0, so five past twelve at night reads " 0:05 AM".
  int hour = t.tm_hour > 12 ? t.tm_hour - 12 : t.tm_hour;
  char line[64];
  snprintf(line, sizeof line, "%s %d %d\t %2d:%02d %s", months[t.tm_mon], t.tm_mday, t.tm_year + 1900, hour,
           t.tm_min, t.tm_hour >= 12 ? "PM" : "AM");
  return std::string(50, ' ') + line;
}

// The hand-written report of the fixture with the date line of the time it was printed.
std::string fixture_report(const std::string& date_line) {
  std::filesystem::path path =
      std::filesystem::path(__FILE__).parent_path() / "../print/golden/edit_data.prn";
  std::string report = read_file(path.string());
  // Each pass steps over one line and its two-byte "\n\r" end, which leaves line3 at the start of
  // the third line. Only the text up to the next line end is replaced.
  size_t line3 = 0;
  for (int i = 0; i < 2; i++) line3 = report.find("\n\r", line3) + 2;
  size_t end = report.find("\n\r", line3);
  return report.replace(line3, end - line3, date_line);
}

TEST(PrintE2E, F5PrintsTheEditDataReportIntoAFile) {
  e2e::Terminal t(with_printer("file:report.prn"));  // relative: the program's directory
  start(t);
  load_fixture(t);
  // The minute can change during the print, so the report may carry the time from before it or
  // from after it.
  std::string before = date_line_now();
  print_with_f5(t);
  ASSERT_TRUE(t.wait_text("Print out complete."));
  std::string after = date_line_now();
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_gone("Print out complete."));
  EXPECT_NE(t.output().find("Please wait for printing"), std::string::npos);
  std::string printed = read_file(t.cwd() + "/report.prn");
  EXPECT_TRUE(printed == fixture_report(before) || printed == fixture_report(after)) << printed;
  EXPECT_TRUE(t.wait_row(7, "155.12500 155.12500"));  // the main screen is back
}

TEST(PrintE2E, AFileInADirectoryThatIsNotThereIsNotReadyUntilItIs) {
  e2e::Terminal t(with_printer("file:no-such-directory/report.prn"));
  start(t);
  print_with_f5(t);
  ASSERT_TRUE(t.wait_text("Printer not ready."));
  EXPECT_TRUE(t.wait_text("Error !!"));
  // The failed attempt must not create the directory itself, or the retry below would prove
  // nothing.
  EXPECT_FALSE(std::filesystem::exists(t.cwd() + "/no-such-directory"));
  EXPECT_EQ(t.output().find("Please wait for printing"), std::string::npos);
  // Ok tries again.
  std::filesystem::create_directory(t.cwd() + "/no-such-directory");
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_text("Print out complete."));
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_gone("Print out complete."));
  EXPECT_TRUE(t.wait_row(24, "Arrows:Move  Alt:Menu"));
  std::string printed = read_file(t.cwd() + "/no-such-directory/report.prn");
  EXPECT_EQ(printed.find(std::string(13, ' ') + "<< TARVOLD HT-880U Radio Programming Information >>\n\r"),
            0u);
}

// A file whose reader stops taking the report (a FIFO to a spooler that stalls, a printer device
// off line) holds the program no longer than the printer's time limit: then "Printer not
// ready." with its retry, and once the print is given up F3 leaves, the keys work again.
TEST(PrintE2E, AFileWhoseReaderStopsIsNotReadyAfterTheTimeLimitAndF3StillLeaves) {
  e2e::Terminal t(with_printer("file:printer.fifo"));
  std::string fifo = t.cwd() + "/printer.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The reader is there, and its pipe is full: it takes nothing more.
  int reader = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string filler(4096, '-');
  while (write(reader, filler.data(), filler.size()) > 0) {}
  start(t);
  print_with_f5(t);
  ASSERT_TRUE(t.wait_text("Please wait for printing"));
  ASSERT_TRUE(t.wait_text("Printer not ready.", PRINT_JOB_DEADLINE_MS + e2e::WAIT_MS));
  EXPECT_EQ(t.output().find("Print out complete."), std::string::npos);
  t.key(e2e::ESC);
  ASSERT_TRUE(t.wait_gone("Printer not ready."));
  t.key(e2e::F3);
  ASSERT_TRUE(t.wait_text("Return to Dos !"));
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_exit());
  EXPECT_EQ(t.exit_code(), 0);
  close(reader);
}

struct PrintCupsE2E : ::testing::Test {
  private_cups::Server server;
  void SetUp() override {
    std::string why = private_cups::cannot_run();
    if (!why.empty()) GTEST_SKIP() << why;
    std::string error = server.start();
    if (!error.empty()) GTEST_SKIP() << "the private cupsd cannot start: " << error;
  }
  e2e::Launch launch(const std::string& destination, const std::string& socket) {
    e2e::Launch l = with_printer(destination);
    l.env = {{"CUPS_SERVER", socket}};
    return l;
  }
};

TEST_F(PrintCupsE2E, QueuesThatCannotPrintAndNoServerAreNotReady) {
  struct {
    const char* destination;
    bool server;
  } cases[] = {
      {"cups:stopped", true},
      {"cups:rejecting", true},
      {"cups:nosuch", true},
      {"cups", false},  // no server on the socket
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.destination);
    // The last case gets a path in the server's directory where no socket is expected, while the
    // server itself keeps running.
    e2e::Terminal t(launch(c.destination, c.server ? server.socket : server.dir + "/none.sock"));
    start(t);
    print_with_f5(t);
    ASSERT_TRUE(t.wait_text("Printer not ready."));
    EXPECT_EQ(t.output().find("Please wait for printing"), std::string::npos);
  }
}

TEST_F(PrintCupsE2E, AnAbortedJobIsNotCompleteAndTheDefaultQueuePrints) {
  {
    // The block ends this program before the second one starts.
    e2e::Terminal t(launch("cups:abort", server.socket));
    start(t);
    print_with_f5(t);
    ASSERT_TRUE(t.wait_text("Printer not ready.")) << server.log();
    // Unlike the queues that refuse at once, this job gets as far as the waiting message before it
    // fails.
    EXPECT_NE(t.output().find("Please wait for printing"), std::string::npos);
    EXPECT_EQ(t.output().find("Print out complete."), std::string::npos);
  }
  e2e::Terminal t(launch("cups", server.socket));
  start(t);
  print_with_f5(t);
  ASSERT_TRUE(t.wait_text("Print out complete.")) << server.log();
  std::string printed = read_file(server.device_file("pass"));
  EXPECT_EQ(printed.find(std::string(13, ' ') + "<< TARVOLD HT-880U Radio Programming Information >>\n\r"),
            0u);
  EXPECT_NE(printed.find("    15   " + std::string(46, ' ') + "\n\r"), std::string::npos);
  EXPECT_EQ(printed.substr(printed.size() - 3), "\n\r\f");
}

}  // namespace
