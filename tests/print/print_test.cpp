// SPDX-License-Identifier: GPL-3.0-or-later
// The printed reports byte for byte, and the print dialog driven with keys.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/program.hpp"
#include "core/state.hpp"
#include "host/printer.hpp"
#include "model/image.hpp"
#include "model/layout.hpp"
#include "print/print.hpp"
#include "print/print_fixture.hpp"
#include "screen/help_context.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "setup/colours.hpp"
#include "support/harness.hpp"
#include "testmode/test_mode.hpp"

using namespace harness;

namespace {

// The file is read in binary so that its "\n\r" and form feeds arrive unchanged. A file that
// cannot be opened reads as an empty string, so the check for emptiness names the path instead of
// leaving only a confusing mismatch.
std::string golden(const char* name) {
  std::filesystem::path path = std::filesystem::path(__FILE__).parent_path() / "golden" / name;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  EXPECT_FALSE(s.str().empty()) << path;
  return s.str();
}

// The order matters: set_defaults fills the edit data but leaves the image erased, so pack_image
// has to carry the defaults over before the fixture changes single fields of the image.
// unpack_image then brings the result back into the edit data.
void load_fixture() {
  set_defaults(false);
  pack_image();
  print_fixture::apply(g.model.image);
  unpack_image();
  std::strcpy(g.frame.data_file, "RADIO1.DAT");
}

struct Print : Fixture {
  void SetUp() override {
    Fixture::SetUp();
    colour_defaults();
    apply_colour_table();
    fill_tuning_items();
    load_fixture();
    // The page headers carry the date, so the reports can match byte for byte only at a fixed
    // time: 3 May 2026, 15:07, printed as "May  3 2026" and "3:07 PM".
    set_local_time({2026, 5, 3, 15, 7, 0});
  }
  // Runs fn on the program thread as one job, as the print dialog does, and returns its bytes.
  std::string print(void (*fn)()) {
    start([fn] {
      fn();
      printer_end_job();
    });
    EXPECT_TRUE(finished());
    return printed();
  }
  bool shows(const char* text) { return screen().find(text) != std::string::npos; }
  void expect_printed(const std::string& want);
};

// Where the two strings first differ, for a readable failure.
std::string first_difference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) i++;
  size_t line = std::count(a.begin(), a.begin() + long(i), '\n') + 1;
  return "first difference at byte " + std::to_string(i) + " (line " + std::to_string(line) +
         "): printed \"" + a.substr(i, 20) + "\", expected \"" + b.substr(i, 20) + "\"";
}

// The comparison is done on a bool so that a failure prints the first difference and not two whole
// reports.
void Print::expect_printed(const std::string& want) {
  std::string got = printed();
  EXPECT_TRUE(got == want) << first_difference(got, want);
}

TEST_F(Print, EditDataReportOfTheFixture) {
  std::string want = golden("edit_data.prn");
  std::string got = print(print_edit_data);
  EXPECT_TRUE(got == want) << first_difference(got, want);
  // Printing shows the stored 0xFF of the reset time as Off, and it is 0 afterwards.
  EXPECT_EQ(g.model.edit[TOT_RESET], 0);
}

TEST_F(Print, TuningDataReport) {
  std::string want = golden("tuning_data.prn");
  std::string got = print(print_tuning_data);
  EXPECT_TRUE(got == want) << first_difference(got, want);
}

TEST_F(Print, DateLineOfThePageHeader) {
  // Midnight prints as hour 0 and noon as 12 PM. The hour is padded on the left and the minute
  // with a zero, so 13:05 becomes "  1:05 PM"; the day is not padded.
  struct {
    LocalTime at;
    const char* line;
  } cases[] = {
      {{2027, 1, 1, 0, 0, 0}, "Jan. 1 2027\t  0:00 AM"},  // midnight
      {{2026, 2, 28, 11, 59, 0}, "Feb. 28 2026\t 11:59 AM"},
      {{2026, 6, 15, 12, 0, 0}, "Jun. 15 2026\t 12:00 PM"},  // noon
      {{2026, 9, 9, 13, 5, 0}, "Sep. 9 2026\t  1:05 PM"},
      {{2026, 12, 31, 23, 59, 0}, "Dec. 31 2026\t 11:59 PM"},
  };
  for (auto& c : cases) {
    // A fresh harness for each case leaves printed() with this one header; the time is set after
    // the reset so that it is the one in force.
    reset();
    set_local_time(c.at);
    start([] {
      print_page_header(7, "HT-880U");
      printer_end_job();
    });
    std::string p = printed();
    std::string want = std::string(13, ' ') + "<< TARVOLD HT-880U Radio Programming Information >>\n\r" +
                       std::string(63, ' ') + "  Page 7\n\r" + std::string(50, ' ') + c.line + "\n\r" +
                       " File Name        : " + g.frame.data_file + "\n\r";
    EXPECT_EQ(p, want) << c.line;
  }
}

TEST_F(Print, MonthNamesAndTheTwelveHourClock) {
  // "May " has a trailing space to be as wide as the abbreviated names, which is why the date line
  // shows two spaces after it. Numbers outside 1..12 give an empty string.
  const char* names[] = {"",     "Jan.", "Feb.", "Mar.", "Apr.", "May ", "Jun.",
                         "Jul.", "Aug.", "Sep.", "Oct.", "Nov.", "Dec.", ""};
  for (int m = 0; m <= 13; m++) EXPECT_STREQ(month_name(m), names[m]) << m;
  EXPECT_STREQ(month_name(-1), "");
  const int hours[24] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  for (int h = 0; h < 24; h++) {
    EXPECT_EQ(clock_hour(h), hours[h]) << h;
    EXPECT_STREQ(clock_suffix(h), h < 12 ? "AM" : "PM") << h;
  }
}

// The second argument is the indent and the first says whether a line end is printed; each call
// consumes one line of the text and returns the start of the next.
TEST_F(Print, PrintTextWalksLinesAndStopsAtTheEnd) {
  start([] {
    const char* text = "one\ntwo\n\nlast";
    text = print_text(1, 2, text);
    EXPECT_STREQ(text, "two\n\nlast");
    // With 0 as the first argument "two" is printed without a line end. The next call consumes the
    // empty line and prints only "\n\r", which completes the line on paper and leaves the text at
    // "last".
    text = print_text(0, 0, text);
    text = print_text(1, 0, text);
    EXPECT_STREQ(text, "last");
    text = print_text(1, 1, text);
    EXPECT_EQ(*text, 0);
    // The pointer does not move past the terminator, yet a line end is still printed: it is the
    // final "\n\r" of the expected output.
    EXPECT_EQ(print_text(1, 0, text), text);  // at the end it stays there
    printer_end_job();
  });
  EXPECT_EQ(printed(), "  one\n\rtwo\n\r last\n\r\n\r");
}

// A help page of n text lines, as the help viewer counts a full-screen page: a separator slot
// after every 20 lines.
struct HelpPageText {
  std::string text;
  int line_count = 0;
  explicit HelpPageText(int n) {
    for (int i = 1; i <= n; i++) {
      text += "Line " + std::to_string(i) + "\n";
      // The separator is counted only when another line follows, so none trails at the end: 20
      // lines count 20, 21 lines count 22 and 50 lines count 52. The text itself contains no
      // separators.
      if (line_count % 21 == 20) line_count++;
      line_count++;
    }
  }
};

// A help page is headed by the program's title instead of the model name and has the page title
// where a report has its file name. The date is the one Print::SetUp sets.
std::string help_block(int page) {
  return std::string(13, ' ') + "<< TARVOLD VRC-38T Radio Programming Information >>\n\r" +
         std::string(63, ' ') + "  Page " + std::to_string(page) + "\n\r" + std::string(50, ' ') +
         "May  3 2026\t  3:07 PM\n\r" + std::string(8, ' ') + "General Help\n\r\n\r";
}

// Both ends are included, and each "\n" of the help text is expected as "\n\r" on paper.
std::string help_lines(int first, int last) {
  std::string s;
  for (int i = first; i <= last; i++) s += "Line " + std::to_string(i) + "\n\r";
  return s;
}

TEST_F(Print, HelpPagesOfFiftyTextLinesAPrintedPage) {
  EXPECT_EQ(HelpPageText(50).line_count, 52);
  // Each printed page ends in a form feed, the last one too. Fifty text lines count 52 with their
  // separators but must still fit on one page, so pages are divided by text lines and not by
  // line_count; 50 and 100 lines must not start an empty page after them.
  std::string one_page = help_block(1) + help_lines(1, 50) + "\f";
  struct {
    int lines;
    std::string want;
  } cases[] = {
      {50, one_page},                                                // fills one printed page
      {51, one_page + help_block(2) + help_lines(51, 51) + "\f"},    // starts a second page
      {100, one_page + help_block(2) + help_lines(51, 100) + "\f"},  // ends with its second page
  };
  for (auto& c : cases) {
    SetUp();  // a fresh printer, at the fixture's time
    HelpPageText page(c.lines);
    g.screen.menu_path = PATH_HELP;  // the Help menu's prints name no data file
    start([&page] {
      print_help_page("General Help", page.text.c_str(), page.line_count);
      printer_end_job();
    });
    EXPECT_TRUE(printed() == c.want) << c.lines << " lines: " << first_difference(printed(), c.want);
    stop();  // the program thread is done with the page
  }
}

// The print dialog as the F5 hot key and the File menu run it.
struct PrintDialog : Print {
  std::string behind;
  // The background of dots gives the dialog a known screen to put back. The lambda copies kind
  // because open returns while the dialog is still waiting for a key on the program thread. CMD_F5
  // is the command before the dialog, so the one checked at the end is known to have been set by
  // it.
  void open(int kind, uint8_t box = HOTKEY_BOX_PRINT) {
    g.screen.help_topic = TOPIC_PRINT;
    g.screen.hotkey_box = box;
    start([kind] {
      save_layer(0);
      fill_chars(0, '.');
      show_layer(0);
      g.screen.command = CMD_F5;
      print_dialog(PRINT_LAYER, kind);
    });
    behind = std::string();
    // 25 rows of 80 dots, each closed by a newline, in the form screen() returns.
    for (int y = 0; y < 25; y++) behind += std::string(80, '.') + "\n";
  }
  // Besides the command, this checks that the dialog gave back each layer it held. With
  // screen_back false the screen is not compared, since redrawing it is left to the caller.
  void expect_closed(int16_t command, bool screen_back) {
    ASSERT_TRUE(finished()) << screen();
    EXPECT_EQ(g.screen.command, command);
    for (int n = 0; n < LAYER_COUNT; n++) EXPECT_FALSE(layer_held(n)) << "layer " << n;
    if (screen_back) {
      EXPECT_EQ(screen(), behind);
    }
  }
};

TEST_F(PrintDialog, OkPrintsTheEditDataAndSaysSo) {
  open(REPORT_EDIT);
  EXPECT_TRUE(shows("Edit data print out.")) << screen();
  // Ok is highlighted from the start, so a single Enter prints.
  EXPECT_EQ(attr(33, 12), g.setup.attr[COLOUR_HIGHLIGHT]);  // Ok
  key(KEY_ENTER);
  // The job is sent with "Please wait for printing" on the screen.
  std::string while_printing = screen_at_job_end();
  EXPECT_NE(while_printing.find("Please wait for printing"), std::string::npos) << while_printing;
  EXPECT_NE(while_printing.find("the edit data."), std::string::npos) << while_printing;
  EXPECT_TRUE(shows("Print out complete.")) << screen();
  EXPECT_TRUE(shows("Press any key."));
  expect_printed(golden("edit_data.prn"));
  EXPECT_EQ(print_jobs(), 1);
  int before = beeps();
  key(KEY_ENTER);
  expect_closed(CMD_HANDLED, true);
  EXPECT_EQ(beeps(), before);
}

// The first Enter prints and the second dismisses the message, as in the test above; with
// HOTKEY_BOX_NONE the same report comes out, but the dialog ends in CMD_ESC instead of
// CMD_HANDLED.
TEST_F(PrintDialog, EditDataOutsideAPrintActionLeavesEsc) {
  open(REPORT_EDIT, HOTKEY_BOX_NONE);
  keys({KEY_ENTER, KEY_ENTER});
  expect_closed(CMD_ESC, false);
  expect_printed(golden("edit_data.prn"));
}

TEST_F(PrintDialog, NotReadyIsOfferedAgainUntilThePrinterIsThere) {
  set_printer_ready(false);
  open(REPORT_TUNING);
  EXPECT_TRUE(shows("Tuning data print out.")) << screen();
  int before = beeps();
  key(KEY_ENTER);
  EXPECT_TRUE(shows("Error !!")) << screen();
  EXPECT_TRUE(shows("Printer not ready."));
  // Every refused attempt adds two beeps, so the count stands at 4 after the second one, while no
  // job has been sent.
  EXPECT_EQ(beeps(), before + 2);
  EXPECT_EQ(attr(33, 13), g.setup.attr[COLOUR_HIGHLIGHT]);  // Ok, on the button row of two lines
  key(KEY_ENTER);
  EXPECT_TRUE(shows("Printer not ready.")) << screen();
  EXPECT_EQ(beeps(), before + 4);
  EXPECT_EQ(print_jobs(), 0);
  set_printer_ready(true);
  key(KEY_ENTER);
  EXPECT_NE(screen_at_job_end().find("the tuning data."), std::string::npos) << screen_at_job_end();
  EXPECT_TRUE(shows("Print out complete.")) << screen();
  expect_printed(golden("tuning_data.prn"));
  key(KEY_SPACE);
  // The tuning report ends in CMD_ENTER, even when the message is closed with the space bar; the
  // edit data ends in CMD_HANDLED under the same hot key box.
  expect_closed(CMD_ENTER, true);
}

TEST_F(PrintDialog, AJobThatFailedIsNotCompleteAndOkPrintsItAgain) {
  fail_print_jobs(1);
  open(REPORT_EDIT);
  key(KEY_ENTER);
  EXPECT_FALSE(shows("Print out complete.")) << screen();
  EXPECT_TRUE(shows("Printer not ready.")) << screen();
  // Unlike a printer that is not ready, a failed job has been sent and counts, but none of its
  // bytes reach the paper. The second attempt therefore makes two jobs and a single report.
  EXPECT_EQ(print_jobs(), 1);
  EXPECT_EQ(printed(), "");
  key(KEY_ENTER);
  EXPECT_TRUE(shows("Print out complete.")) << screen();
  EXPECT_EQ(print_jobs(), 2);
  expect_printed(golden("edit_data.prn"));  // the whole report, once
  key(KEY_ENTER);
  expect_closed(CMD_HANDLED, true);
}

TEST_F(PrintDialog, CancelInTheNotReadyDialogPutsTheScreenBack) {
  set_printer_ready(false);
  open(REPORT_EDIT);
  // Enter leads to the error dialog, and it is there that c chooses Cancel.
  keys({KEY_ENTER, key_for_char('c')});
  expect_closed(CMD_KEY_C, true);
  EXPECT_EQ(print_jobs(), 0);
}

TEST_F(PrintDialog, CancelEscAndAltPrintNothing) {
  struct {
    uint16_t key;
    int16_t command;
    bool screen_back;
  } cases[] = {
      {key_for_char('c'), CMD_KEY_C, true},
      {KEY_RIGHT, CMD_ENTER, true},  // moves to Cancel; Enter below chooses it
      {KEY_ESC, CMD_ESC, false},     // back to the main screen, which the caller redraws
  };
  for (auto& c : cases) {
    reset();
    // The reset undoes what SetUp prepared, so the colours are set again. The fixture data is not
    // loaded again because nothing is printed here.
    colour_defaults();
    apply_colour_table();
    open(REPORT_EDIT);
    key(c.key);
    if (c.key == KEY_RIGHT) key(KEY_ENTER);
    expect_closed(c.command, c.screen_back);
    EXPECT_EQ(print_jobs(), 0);
    stop();
  }
  reset();
  colour_defaults();
  apply_colour_table();
  open(REPORT_EDIT);
  // Alt is tapped through its own call and has no key code, so it cannot be a row of the table
  // above.
  tap_alt();
  expect_closed(CMD_ALT_TAP, true);
  EXPECT_EQ(print_jobs(), 0);
}

TEST_F(PrintDialog, HelpPagePrintsWithItsQuestion) {
  // A static object can be used in the lambda without a capture and outlives the program thread's
  // use of it.
  static HelpPageText page(3);
  g.screen.menu_path = PATH_HELP;
  start([] {
    save_layer(0);
    fill_chars(0, '.');
    show_layer(0);
    print_help_dialog(HELP_PRINT_LAYER, "Keyboard Help", page.text.c_str(), page.line_count);
  });
  EXPECT_TRUE(shows("Help file print out.")) << screen();
  key(KEY_ENTER);
  EXPECT_NE(screen_at_job_end().find("the help file."), std::string::npos) << screen_at_job_end();
  key(KEY_ENTER);
  ASSERT_TRUE(finished()) << screen();
  std::string p = printed();
  // The form feed follows directly after the third line, although the page is far from full.
  EXPECT_NE(p.find("        Keyboard Help\n\r\n\rLine 1\n\rLine 2\n\rLine 3\n\r\f"), std::string::npos) << p;
  EXPECT_EQ(p.find("File Name"), std::string::npos);
}

// F5 in the tuning mode prints the tuning data under its own context; with the tuning mode's
// help index list open it prints the edit data, as F5 does everywhere else.
TEST_F(Print, F5InTheTuningModePrintsTheTuningData) {
  // path_while and topic_while are the context expected while the dialog is open; the other topic
  // and PATH_TEST_MODE must be in place again after it.
  struct {
    uint16_t topic;
    const char* question;
    uint16_t path_while, topic_while;
    const char* report;
  } cases[] = {
      {TOPIC_FREQUENCY_TUNE, "Tuning data print out.", PATH_TEST_MODE, TOPIC_PRINTING_TUNING_DATA,
       "tuning_data.prn"},
      {TOPIC_INDEX, "Edit data print out.", PATH_FILE, TOPIC_PRINT, "edit_data.prn"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.question);
    // The reset clears the whole setup, so the steps of Print::SetUp are repeated, the time
    // included, before the reports can match.
    reset();
    colour_defaults();
    apply_colour_table();
    fill_tuning_items();
    load_fixture();
    set_local_time({2026, 5, 3, 15, 7, 0});
    g.screen.menu_path = PATH_TEST_MODE;
    g.screen.help_topic = c.topic;
    // Nothing calls the print dialog here: read_key itself acts on F5, runs the dialog and then
    // returns.
    start([] { read_key(); });
    key(key_f(5));
    EXPECT_TRUE(shows(c.question)) << screen();
    EXPECT_EQ(g.screen.menu_path, c.path_while);
    EXPECT_EQ(g.screen.help_topic, c.topic_while);
    keys({KEY_ENTER, KEY_ENTER});
    ASSERT_TRUE(finished()) << screen();
    expect_printed(golden(c.report));
    // Through the hot key both reports end in CMD_HANDLED, also the tuning data, for which the
    // dialog called directly leaves CMD_ENTER.
    EXPECT_EQ(g.screen.command, CMD_HANDLED);
    EXPECT_EQ(g.screen.menu_path, PATH_TEST_MODE);  // the context is back
    EXPECT_EQ(g.screen.help_topic, c.topic);
  }
}

// The program itself: F5 on the main screen and Print in the File menu.
struct ProgramPrint : Fixture {
  void SetUp() override {
    Fixture::SetUp();
    start([] {
      // The name and the argument array are locals of the thread's function, so they live as long
      // as program_main runs; the array ends in a null pointer as that of main does.
      char name[] = "vrc38t";
      char* argv[] = {name, nullptr};
      program_main(1, argv);
    });
    key(KEY_ENTER);  // past the start screen
  }
  bool shows(const char* text) { return screen().find(text) != std::string::npos; }
};

TEST_F(ProgramPrint, F5OnTheMainScreenAndPrintInTheFileMenu) {
  std::string main_screen = screen();
  key(key_f(5));
  EXPECT_TRUE(shows("Edit data print out.")) << screen();
  // The first Enter chooses Ok, the second closes the message that the print is complete.
  keys({KEY_ENTER, KEY_ENTER});
  EXPECT_EQ(print_jobs(), 1);
  std::string first = printed();
  EXPECT_NE(first.find("<< TARVOLD HT-880U Radio Programming Information >>"), std::string::npos);
  // No data file has been opened, so the report names the default one, and its title has the model
  // of the default code.
  EXPECT_NE(first.find(" File Name        : VRC38T.DAT\n\r"), std::string::npos);
  EXPECT_EQ(screen(), main_screen);
  EXPECT_EQ(g.screen.menu_path, PATH_CHANNELS);  // the context before F5 is back
  tap_alt();
  key(key_for_char('p'));
  EXPECT_TRUE(shows("Edit data print out.")) << screen();
  keys({KEY_ENTER, KEY_ENTER});
  EXPECT_EQ(print_jobs(), 2);
  // printed() keeps the output of both jobs, so the menu must produce exactly the bytes F5 did,
  // the date line included.
  EXPECT_EQ(printed(), first + first);
}

}  // namespace
