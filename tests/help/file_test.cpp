// SPDX-License-Identifier: GPL-3.0-or-later
// The help file: reading it in text mode, cutting it into pages, the failures of the loading,
// and the help file that comes with the program.
#include <filesystem>
#include <regex>
#include <string>

#include "cli/cli.hpp"
#include "help/help_index.hpp"
#include "help/help_fixture.hpp"
#include "host/config.hpp"
#include "host/files.hpp"

using namespace harness;

namespace {

std::string padded(const std::string& s, size_t width) { return s + std::string(width - s.size(), ' '); }

struct HelpFile : HelpFixture {
  // The help shows the error box with its text on row 11.
  static bool error_shown(const std::string& text) { return row(11).find(text) != std::string::npos; }
};

TEST_F(HelpFile, ReadsInTextModeCrLfAsLfAndCtrlZEndsTheFile) {
  std::string file = help_file({{"Page 0", {}}, {"Page 1", {}}, {"Lines", {}}});
  // A lone CR stays; a CR LF pair becomes one line end; nothing after Ctrl-Z is read.
  file +=
      "first\rsecond\r\nthird\r\n\x1A"
      "after\r\n";
  file += std::string("\0Lost\r\n\r\nlost\r\n", 16);
  install(file);
  open_help(122, 2);
  EXPECT_EQ(text(5, 8, 9), "< Lines >");
  EXPECT_EQ(topic_line(0), padded("first\rsecond", 69));
  EXPECT_EQ(topic_line(1), padded("third", 69));
  EXPECT_EQ(topic_line(2), std::string(69, ' '));
  EXPECT_EQ(g.help.page_count, 3);
  EXPECT_EQ(help_line_count(2), 2);
}

TEST_F(HelpFile, ACrLfAcrossTwoReadsIsStillOneLineEnd) {
  // The loader reads 4096 bytes at a time: the first line of page 2 ends on a CR at the last byte
  // of the first read.
  std::string file = help_file({{"Page 0", {}}, {"Page 1", {}}, {"T", {}}});
  file += std::string(4095 - file.size(), 'a');
  file += "\r\nb\r\n";
  ASSERT_EQ(file[4095], '\r');
  install(file);
  open_help(122, 2);
  EXPECT_EQ(help_line_count(2), 2);
  EXPECT_EQ(topic_line(1), padded("b", 69));
}

TEST_F(HelpFile, SkipsWhatStandsBeforeTheFirstNulAndTheByteAfterATitle) {
  std::string file = "no page here\r\n";
  file += std::string("\0General Help\r\n\r\n", 17);
  file += std::string("\0Keyboard Help\r\n\r\n", 18);
  file += std::string("\0Third\r\nXfirst\r\nsecond\r\n", 24);  // no empty line: the X goes
  install(file);
  open_help(122, 2);
  EXPECT_EQ(text(5, 8, 9), "< Third >");
  EXPECT_EQ(topic_line(0), padded("first", 69));
  EXPECT_EQ(topic_line(1), padded("second", 69));
}

TEST_F(HelpFile, PagesBeyondTheHundredAndTwentiethAreIgnored) {
  std::vector<HelpPageText> pages = plain_pages(121);
  install(pages);
  open_help(122, 119);
  EXPECT_EQ(text(5, 8, 12), "< Page 119 >");
  EXPECT_EQ(topic_line(0), padded("text of page 119", 69));
  EXPECT_EQ(g.help.page_count, 120);
  key(KEY_ESC);
  g.screen.help_topic = 120;
  key(KEY_F1);
  EXPECT_EQ(text(5, 8, 5), "<  >\xCD");  // an empty page
  EXPECT_EQ(topic_line(0), std::string(69, ' '));
}

TEST_F(HelpFile, ATitleIsCutToFortyCharacters) {
  std::vector<HelpPageText> pages = plain_pages();
  std::string title40 = "A title of forty characters, then more.";
  title40 += "!";
  ASSERT_EQ(title40.size(), 40u);
  pages[21].title = title40 + "X";
  install(pages);
  open_help(122, 21);
  EXPECT_EQ(text(5, 8, 45), "< " + title40 + " >\xCD");
  EXPECT_EQ(topic_line(0), padded("text of page 21", 69));
}

TEST_F(HelpFile, LineCountsLeaveEveryTwentyFirstLineOfTheFullScreenPagesForASeparator) {
  struct Case {
    int page, lines, counted;
  } cases[] = {
      {0, 20, 20}, {0, 21, 22}, {1, 40, 41}, {1, 41, 43}, {1, 42, 44}, {2, 21, 21}, {2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + ": " + std::to_string(c.lines));
    std::vector<HelpPageText> pages = plain_pages(3);
    pages[c.page].lines = numbered_lines(c.lines);
    install(pages);
    g.help.load_due = 1;
    open_help(122, 2);
    EXPECT_EQ(help_line_count(c.page), c.counted);
    key(KEY_ESC);
  }
}

TEST_F(HelpFile, OnlyTheFirst64000BytesAreRead) {
  // Page 2 runs over the limit; page 3 after it is not read. CR LF pairs count as one byte.
  std::string file = help_file(plain_pages(2));
  file += std::string("\0Long\r\n\r\n", 9);
  int line = 0;
  while (file.size() < 80000) file += "line " + std::to_string(++line) + "\r\n";
  file += std::string("\0Lost\r\n\r\n", 9);
  install(file);
  open_help(122, 2);
  EXPECT_EQ(g.help.size, 64000);
  EXPECT_EQ(g.help.page_count, 3);
  key(KEY_END);
  // The last whole line ends before byte 64000; what stands after it is the cut line, which has
  // no line end and so is not counted.
  std::string last = trim(topic_line(5));
  EXPECT_EQ(last.substr(0, 5), "line ");
  int last_number = std::stoi(last.substr(5));
  EXPECT_GT(last_number, 5000);
  EXPECT_LT(last_number, line);
  EXPECT_EQ(help_line_count(2), last_number);
}

TEST_F(HelpFile, AMissingFileIsReportedAndTheNextF1TriesAgainOnTheHelpPathOfThen) {
  open_help(122, 21);
  EXPECT_TRUE(error_shown("Help file not found. Press any key.")) << screen();
  EXPECT_EQ(g.help.load_due, 1);
  key(KEY_ENTER);
  EXPECT_TRUE(dots_screen()) << screen();
  EXPECT_EQ(g.screen.menu_path, 122);
  EXPECT_EQ(g.screen.help_topic, 21);

  // Another help path, where the file is.
  write_host_file(drive_path('A') + "/OTHER/VRC38T.HLP", help_file(plain_pages()));
  snprintf(g.frame.help_path, sizeof g.frame.help_path, "A:\\OTHER");
  key(KEY_F1);
  EXPECT_EQ(text(5, 8, 11), "< Page 21 >");
  EXPECT_EQ(g.help.load_due, 0);
}

TEST_F(HelpFile, AnEmptyFileIsReportedAsNotFound) {
  for (const char* bytes : {"",
                            "\x1A"
                            "after a Ctrl-Z"}) {
    install(bytes);
    open_help(122, 21);
    EXPECT_TRUE(error_shown("Help file not found. Press any key.")) << screen();
    key(KEY_ENTER);
    EXPECT_TRUE(dots_screen()) << screen();
    EXPECT_EQ(g.help.load_due, 1);
    stop();
  }
}

TEST_F(HelpFile, ACriticalErrorIsReported) {
  snprintf(g.frame.help_path, sizeof g.frame.help_path, "B:\\VRC38T");  // drive B is not mapped
  open_help(122, 21);
  EXPECT_TRUE(error_shown("Disk not inserted. Press any key.")) << screen();
  EXPECT_EQ(beeps(), 2);
  key(KEY_ENTER);
  EXPECT_TRUE(dots_screen()) << screen();
  EXPECT_EQ(critical_error(), 0);
  EXPECT_EQ(g.help.load_due, 1);
}

TEST_F(HelpFile, WithoutTheHelpBufferF1DoesNothing) {
  install(plain_pages());
  release_help_buffer();
  open_help(122, 21);
  EXPECT_TRUE(dots_screen()) << screen();
  EXPECT_EQ(beeps(), 0);
  EXPECT_EQ(g.screen.command, CMD_HANDLED);
}

TEST_F(HelpFile, TheFileIsReadOnceARun) {
  install(plain_pages());
  open_help(122, 21);
  EXPECT_EQ(topic_line(0), padded("text of page 21", 69));
  key(KEY_ESC);
  std::vector<HelpPageText> changed = plain_pages();
  changed[21].lines = {"changed"};
  install(changed);
  snprintf(g.frame.help_path, sizeof g.frame.help_path, "A:\\NOWHERE");
  key(KEY_F1);
  EXPECT_EQ(topic_line(0), padded("text of page 21", 69));
}

// The help file that comes with the program, as its users read it.
TEST_F(HelpFile, TheProgramsHelpFileHasEveryPageAsItsIndexLeadsToIt) {
  std::string bytes = read_host_file(bundled_help_file());
  ASSERT_FALSE(bytes.empty()) << bundled_help_file();
  // CR LF line ends throughout, and no Ctrl-Z but perhaps the last byte.
  for (size_t i = 0; i < bytes.size(); i++) {
    if (bytes[i] == '\n') {
      ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "a bare LF at byte " << i;
    }
    if (bytes[i] == '\x1A') {
      ASSERT_EQ(i, bytes.size() - 1) << "a Ctrl-Z inside the file";
    }
  }
  install(bytes);
  ASSERT_EQ(load_help_file(), 0);
  // The pages of the index, none for 50 to 103, which nothing opens, and the page of the tuning
  // data print.
  ASSERT_EQ(g.help.page_count, TOPIC_PRINTING_TUNING_DATA + 1);
  auto unused = [](int p) { return p > TOPIC_HELP_PATH && p < TOPIC_PRINTING_TUNING_DATA; };

  // Each title is the index entry that leads to the page; pages 26 and 104 have none.
  std::string titles[TOPIC_HELP_PATH + 1];
  for (int i = 0; i < help_list_count; i++) {
    const HelpList& list = help_lists[i];
    for (int k = 0; k < list.count; k++)
      if (list.entries[k].kind != HELP_LIST) titles[list.entries[k].target] = list.entries[k].name;
  }
  for (int p = 0; p < g.help.page_count; p++) {
    if (unused(p)) {
      EXPECT_STREQ(help_page_title(p), "") << p;
      EXPECT_EQ(help_line_count(p), 0) << p;
    } else if (p == TOPIC_NO_ENTRY || p == TOPIC_PRINTING_TUNING_DATA) {
      EXPECT_STRNE(help_page_title(p), "") << p;
    } else {
      EXPECT_EQ(help_page_title(p), titles[p]) << p;
    }
  }

  // General Help and Keyboard Help run over several screens; every other page fits the six
  // lines of the topic window. No line is wider than its window; no tab or control character
  // but the arrows stands in a line.
  for (int p = 0; p < g.help.page_count; p++) {
    if (unused(p)) continue;
    SCOPED_TRACE(help_page_title(p));
    int32_t lines = help_line_count(p);
    bool full = p < FULL_SCREEN_PAGES;
    if (full) {
      EXPECT_GE(lines / SCREEN_LINES, 3);
    } else {
      EXPECT_TRUE(lines >= 1 && lines <= 6) << lines;
    }
    size_t width = full ? 76 : 69;
    int32_t text_lines = full ? lines - lines / SCREEN_LINES : lines;
    for (int32_t k = 0; k < text_lines; k++) {
      const char* start = help_text_line(p, k);
      std::string line(start, strcspn(start, "\n"));
      EXPECT_LE(line.size(), width) << line;
      for (char c : line) EXPECT_TRUE(uint8_t(c) >= 0x20 || c == '\x18' || c == '\x19') << line;
    }
    EXPECT_STREQ(help_text_line(p, text_lines), "") << "text after the last line end";
  }
}

// What the test and tuning pages say of the radio's transmitter: the items that key it up say
// so, the squelch items say they do not; in the test mode Up and Down send nothing.
TEST_F(HelpFile, TheProgramsTestModePagesSayWhenTheRadioTransmits) {
  install(read_host_file(bundled_help_file()));
  ASSERT_EQ(load_help_file(), 0);
  // A page's text as one line: each line end and the blank that starts the next line as one blank.
  auto page = [](int p) {
    std::string text;
    for (const char* c = help_text_line(p, 0); *c; c++) {
      if (*c == '\n' && c[1] == ' ') c++;
      text += *c == '\n' ? ' ' : *c;
    }
    return text;
  };
  for (int p : {TOPIC_FREQUENCY_TUNE, TOPIC_RF_POWER, TOPIC_BATTERY, TOPIC_ST_DEVIATION, TOPIC_DST_DEVIATION})
    EXPECT_NE(page(p).find("The radio transmits while this item is open"), std::string::npos) << page(p);
  for (int p : {TOPIC_SQUELCH_TIGHT, TOPIC_SQUELCH_OPEN})
    EXPECT_NE(page(p).find("The radio does not transmit here."), std::string::npos) << page(p);
  std::string channel = page(TOPIC_FREQUENCY_CHANNEL);
  EXPECT_EQ(channel.find("at once"), std::string::npos) << channel;
  EXPECT_NE(channel.find("The radio goes there on Enter, on Space or F2 (transmitter on) or on F10"),
            std::string::npos)
      << channel;
}

// General Help is where the pages send the user for the command line and the host configuration:
// it names every command the program takes and every table its configuration file may hold.
TEST_F(HelpFile, TheProgramsGeneralHelpNamesEveryCommandAndEveryTableOfTheConfiguration) {
  install(read_host_file(bundled_help_file()));
  ASSERT_EQ(load_help_file(), 0);
  std::string general = help_text_line(0, 0);
  for (const std::string& name : cli_commands)
    EXPECT_NE(general.find("vrc38t " + name), std::string::npos) << name;

  // The tables, as the configuration reader lists them when it meets one it does not know.
  HostConfig cfg;
  std::string error;
  ASSERT_NE(parse_host_config("[none]\n", "vrc38t.toml", cfg, error), 0);
  const std::regex table(R"(\[[a-z]+\])");
  int tables = 0;
  for (std::sregex_iterator t(error.begin(), error.end(), table), end; t != end; ++t, ++tables)
    EXPECT_NE(general.find(t->str()), std::string::npos) << t->str();
  EXPECT_EQ(tables, 5) << error;
  // And every table a page names is one of them.
  for (int p = 0; p < g.help.page_count; p++) {
    std::string page = help_text_line(p, 0);
    for (std::sregex_iterator t(page.begin(), page.end(), table), end; t != end; ++t)
      EXPECT_NE(error.find(t->str()), std::string::npos) << help_page_title(p) << ": " << t->str();
  }
}

// The settings file lives in the configuration directory (the program's current directory), not
// where the user starts the program: General Help says so where it names the file.
TEST_F(HelpFile, TheProgramsGeneralHelpSaysWhereTheSettingsFileIs) {
  install(read_host_file(bundled_help_file()));
  ASSERT_EQ(load_help_file(), 0);
  std::string general = help_text_line(0, 0);
  size_t start = general.find("\nSETTINGS\n");
  ASSERT_NE(start, std::string::npos);
  std::string settings = general.substr(start, general.find("\n\n", start) - start);
  EXPECT_NE(settings.find("VRC38T.BK"), std::string::npos) << settings;
  EXPECT_NE(settings.find("~/.config/vrc38t"), std::string::npos) << settings;
  EXPECT_NE(settings.find("$XDG_CONFIG_HOME/vrc38t"), std::string::npos) << settings;
  EXPECT_EQ(settings.find("started in"), std::string::npos) << settings;
}

}  // namespace
