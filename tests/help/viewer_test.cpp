// SPDX-License-Identifier: GPL-3.0-or-later
// The help windows on the headless host: the full-screen viewer, the topic window, the index
// window and the steps through the index tree.
#include <string>

#include "help/help_index.hpp"
#include "help/help_fixture.hpp"

using namespace harness;

namespace {

// Drives the help by key presses on the headless host and reads the result back from fixed screen
// cells and from the context in g.screen. A test writes its help file, opens the help with F1
// under a menu path code and a topic, then sends keys. Topic 1000 leads to an index list; another
// topic is a page number in the help file and leads to that page. Under code 15, pages 0 and 1
// take the full-screen viewer, while page 2 takes the small topic window. Keys act on the state
// the previous ones left, so the order of the steps within a test is part of what it checks.
const std::string UPDN = "\x18,\x19";
// The four viewer lines differ by their paging hints: PgDn appears while a screen follows, PgUp
// while one precedes. A page that fits one screen offers neither.
const std::string FULL_FITS = UPDN + ":Move  F5:Print  Alt:Abort  Esc:Main";
const std::string FULL_FIRST = UPDN + ":Move  PgDn:Page Down  F5:Print  Alt:Abort  Esc:Main";
const std::string FULL_LAST = UPDN + ":Move  PgUp:Page Up  F5:Print  Alt:Abort  Esc:Main";
const std::string FULL_MIDDLE = UPDN + ":Move  PgUp:Page Up  PgDn:Page Down  F5:Print  Alt:Abort  Esc:Main";
// The small windows move by line or entry, so Space and F2 stand where the viewer names its paging
// keys. A page has nothing to select, hence no Enter here.
const std::string TOPIC_STATUS = UPDN + ",Space,F2:Move  F1:Help Index  Alt:Abort  Esc:Main";
const std::string INDEX_STATUS = UPDN + ",Space,F2:Move  Enter:Select  F1:Help Index  Alt:Abort  Esc:Main";
// The General Index is the top of the tree. With no list above it to go to, its line leaves out
// the F1 hint.
const std::string GENERAL_STATUS = UPDN + ",Space,F2:Move  Enter:Select  Alt:Abort  Esc:Main";

// The separator of screen n, cut to the 76 columns of the viewer's text area.
std::string separator(int n) {
  // A number of more digits pushes the right-hand dashes along, and the cut takes the excess off
  // the end, so the result has the width that viewer_row reads.
  std::string s =
      "----------------------------------< " + std::to_string(n) + " >--------------------------------------";
  return s.substr(0, 76);
}

// Screen reads come back at full width with their trailing blanks, so the expected text needs them
// too. s must not be longer than width: the subtraction is unsigned and would wrap to a huge
// count.
std::string padded(const std::string& s, size_t width) { return s + std::string(width - s.size(), ' '); }

struct Viewer : HelpFixture {
  // General Help with n text lines, opened from the Help menu.
  void open_general(int n) {
    // The place in the vector is the topic number. Replacing page 0 and keeping the plain pages
    // after it leaves the other topics where the index table expects them.
    std::vector<HelpPageText> pages = plain_pages();
    pages[0] = {"General Help", numbered_lines(n)};
    install(pages);
    // Code 15 is the Help Index list and topic 0 its first entry, General Help, which opens in the
    // full-screen viewer.
    open_help(15, 0);
  }
  // The 21 text rows of the viewer.
  static std::string viewer_row(int j) { return text(2, 2 + j, 76); }
};

// Twenty text lines take rows 0 to 19 and the separator takes row 20, which uses up the 21 rows
// exactly. This is the longest page with a single screen.
TEST_F(Viewer, APageOfTwentyLinesFitsOneScreenWithTheSeparatorOnItsLastRow) {
  open_general(20);
  EXPECT_EQ(text(4, 1, 16), "< General Help >");
  // The corners of the double frame in the PC character set. The cast matters where char is
  // signed: 0xC9 would otherwise compare as a negative number.
  EXPECT_EQ(uint8_t(ch(0, 1)), 0xC9);
  EXPECT_EQ(uint8_t(ch(79, 23)), 0xBC);
  for (int j = 0; j < 20; j++) EXPECT_EQ(viewer_row(j), padded("line " + std::to_string(j + 1), 76)) << j;
  EXPECT_EQ(viewer_row(20), separator(1));
  EXPECT_EQ(status(), status_row(FULL_FITS));
  // One attribute across all 80 columns shows that the frame and the text share the help colour.
  EXPECT_EQ(attrs(0, 12, 80), HELP);
  // Nothing to scroll: Down, PgDn and End leave it.
  std::string before = screen();
  keys({KEY_DOWN, KEY_PGDN, KEY_END});
  EXPECT_EQ(screen(), before);
}

TEST_F(Viewer, APageOfTwentyOneLinesHasASecondScreenStartingWithItsLastLine) {
  open_general(21);
  EXPECT_EQ(viewer_row(20), separator(1));
  EXPECT_EQ(status(), status_row(FULL_FIRST));
  key(KEY_PGDN);
  EXPECT_EQ(viewer_row(0), padded("line 21", 76));
  // The short last screen is filled up with blanks, so its separator still stands on the bottom
  // row and not right under the text.
  for (int j = 1; j < 20; j++) EXPECT_EQ(viewer_row(j), std::string(76, ' ')) << j;
  EXPECT_EQ(viewer_row(20), separator(2));
  EXPECT_EQ(status(), status_row(FULL_LAST));
  key(KEY_PGDN);  // at the last screen already
  EXPECT_EQ(viewer_row(0), padded("line 21", 76));
  key(KEY_PGUP);
  EXPECT_EQ(viewer_row(0), padded("line 1", 76));
  EXPECT_EQ(status(), status_row(FULL_FIRST));
}

TEST_F(Viewer, ScrollsByLineAndByScreenWithTheSeparatorsMovingAlong) {
  open_general(50);  // display lines 0..52: separators at 20 and 41, text line 50 at display line 52
  // One key and the picture expected after it. An empty first_row leaves row 0 to the separator
  // check, as when Up from top 21 brings separator 1 to row 0.
  struct Step {
    uint16_t key;
    const char* first_row;  // text row 0 after the key
    int separator_row;      // the row of a separator, -1 for none checked
    int separator_number;
    const std::string* status;
  } steps[] = {
      {KEY_DOWN, "line 2", 19, 1, &FULL_MIDDLE},   // top 1
      {KEY_DOWN, "line 3", 18, 1, &FULL_MIDDLE},   // top 2
      {KEY_PGUP, "line 1", 20, 1, &FULL_FIRST},    // to the start of the screen
      {KEY_PGDN, "line 21", 20, 2, &FULL_MIDDLE},  // top 21
      {KEY_UP, "", 0, 1, &FULL_MIDDLE},            // top 20: the separator on the first row
      {KEY_PGDN, "line 21", 20, 2, &FULL_MIDDLE},  // top 21
      {KEY_PGDN, "line 41", -1, 0, &FULL_LAST},    // top 42, the last screen
      {KEY_DOWN, "line 41", -1, 0, &FULL_LAST},    // no further
      {KEY_PGUP, "line 21", 20, 2, &FULL_MIDDLE},  // at a screen start: the previous screen
      {KEY_HOME, "line 1", 20, 1, &FULL_FIRST},   {KEY_END, "line 41", -1, 0, &FULL_LAST},
  };
  for (const Step& s : steps) {
    key(s.key);
    SCOPED_TRACE(s.first_row);
    if (s.first_row[0]) {
      EXPECT_EQ(viewer_row(0), padded(s.first_row, 76)) << screen();
    }
    if (s.separator_row >= 0) {
      EXPECT_EQ(viewer_row(s.separator_row), separator(s.separator_number)) << screen();
    }
    EXPECT_EQ(status(), status_row(*s.status));
  }
  // The last screen: text lines 41..50 from display line 42, then blanks and the separator 3.
  EXPECT_EQ(viewer_row(9), padded("line 50", 76));
  // Ten text lines use rows 0 to 9 of the last screen; the blanks reach from row 10 to row 19.
  EXPECT_EQ(viewer_row(10), std::string(76, ' '));
  EXPECT_EQ(viewer_row(20), separator(3));
}

// The ways out of the viewer differ in what they leave on the screen. Alt restores it at once, F1
// swaps the viewer for a list, and Esc from a directly opened viewer hands the main screen to the
// caller without restoring anything.
TEST_F(Viewer, AltAndF1PutTheScreenBackEscLeavesThePicture) {
  std::vector<HelpPageText> pages = plain_pages();
  pages[0] = {"General Help", numbered_lines(30)};
  pages[1] = {"Keyboard Help", numbered_lines(30, "key ")};
  install(pages);
  open_help(15, 0);
  EXPECT_EQ(text(4, 1, 16), "< General Help >");
  tap_alt();
  // CMD_HANDLED tells this exit from the CMD_ESC that Esc leaves below.
  EXPECT_EQ(g.screen.command, CMD_HANDLED);
  // hotkey_box is 1 while the help is open, so 0 shows that the help has let go of it.
  EXPECT_EQ(g.screen.hotkey_box, 0);
  EXPECT_TRUE(dots_screen()) << screen();

  // F1 in Keyboard Help: the Help Index with Keyboard Help selected.
  g.screen.help_topic = 1;
  // The dots screen sets its context once and then loops on read_key, so the topic changed above
  // holds for this F1 and no new screen has to be started.
  key(KEY_F1);
  EXPECT_EQ(text(4, 1, 17), "< Keyboard Help >");
  EXPECT_EQ(viewer_row(0), padded("key 1", 76));
  key(KEY_F1);
  EXPECT_EQ(text(24, 8, 14), "< Help Index >");
  EXPECT_EQ(selected_entry(), "Keyboard Help");
  EXPECT_EQ(status(), status_row(INDEX_STATUS));
  // Esc in the list does restore the dots, unlike Esc in the viewer further down.
  key(KEY_ESC);
  EXPECT_TRUE(dots_screen()) << screen();
  // Moving through the help changes the context, so it has to be put back to the values the caller
  // had: code 15 and topic 1.
  EXPECT_EQ(g.screen.menu_path, 15);
  EXPECT_EQ(g.screen.help_topic, 1);

  // Esc leads to the main screen: the caller redraws; the viewer's picture stays meanwhile.
  key(KEY_F1);
  key(KEY_ESC);
  EXPECT_EQ(g.screen.command, CMD_ESC);
  EXPECT_EQ(text(4, 1, 17), "< Keyboard Help >");
  EXPECT_EQ(g.screen.hotkey_box, 0);
}

TEST_F(Viewer, F5PrintsThePageWithoutItsSeparators) {
  open_general(25);
  key(KEY_PGDN);
  key(key_f(5));
  EXPECT_NE(screen().find("Help file print out."), std::string::npos) << screen();
  // The first Enter accepts the print dialog, the second one closes the message that the printing
  // is complete.
  key(KEY_ENTER);
  EXPECT_NE(screen().find("Print out complete."), std::string::npos) << screen();
  key(KEY_ENTER);
  // Back in the viewer where it was.
  EXPECT_EQ(viewer_row(0), padded("line 21", 76));
  EXPECT_EQ(print_jobs(), 1);
  std::string p = printed();
  // Printed lines end in LF CR, the reverse of the CR LF in the help file. The title is indented
  // and followed by an empty line.
  EXPECT_NE(p.find("        General Help\n\r\n\rline 1\n\rline 2\n\r"), std::string::npos) << p;
  EXPECT_NE(p.find("line 20\n\rline 21\n\r"), std::string::npos) << p;  // no separator between
  // The form feed comes directly after the last text line and ends the sheet.
  EXPECT_NE(p.find("line 25\n\r\f"), std::string::npos) << p;
  EXPECT_EQ(p.find("File Name"), std::string::npos) << p;  // from the Help menu

  // Esc in the print dialog leads to the main screen: the viewer closes too.
  key(key_f(5));
  key(KEY_ESC);
  EXPECT_EQ(g.screen.command, CMD_ESC);
  // The count is still 1: leaving the dialog with Esc sent nothing to the printer.
  EXPECT_EQ(print_jobs(), 1);
  EXPECT_EQ(g.screen.hotkey_box, 0);
  key(KEY_F1);  // the viewer again: its layers were given back
  EXPECT_EQ(text(4, 1, 16), "< General Help >");
  EXPECT_EQ(console(), "");
}

TEST_F(Viewer, TopicWindowShowsSixLinesWithScrollMarks) {
  std::vector<HelpPageText> pages = plain_pages();
  pages[21] = {"Frequency Receive/Transmit", numbered_lines(8, "text ")};
  install(pages);
  open_help(122, 21);
  // The title has 26 characters, and the brackets with their blanks add four, hence a width of 30.
  EXPECT_EQ(text(5, 8, 30), "< Frequency Receive/Transmit >");
  EXPECT_EQ(uint8_t(ch(3, 8)), 0xC9);
  EXPECT_EQ(uint8_t(ch(76, 15)), 0xBC);
  for (int j = 0; j < 6; j++) EXPECT_EQ(topic_line(j), padded("text " + std::to_string(j + 1), 69));
  // Column 75 holds the scroll marks: on the first text row when lines are hidden above, on the
  // last when lines are hidden below. At the top of the page the upper one is blank.
  EXPECT_EQ(ch(75, 9), ' ');
  EXPECT_EQ(uint8_t(ch(75, 14)), 0x1F);
  EXPECT_EQ(attrs(3, 8, 74), HELP);
  EXPECT_EQ(attr(77, 9), 0x08);  // the shadow
  EXPECT_EQ(status(), status_row(TOPIC_STATUS));

  struct Step {
    uint16_t key;
    int first;  // number of the first line shown
    bool above, below;
  } steps[] = {
      {KEY_DOWN, 2, true, true},  {KEY_SPACE, 3, true, false}, {KEY_DOWN, 3, true, false},
      {key_f(2), 3, true, false}, {KEY_UP, 2, true, true},     {key_shift_f(2), 1, false, true},
      {KEY_UP, 1, false, true},   {KEY_END, 3, true, false},   {KEY_HOME, 1, false, true},
  };
  for (const Step& s : steps) {
    key(s.key);
    EXPECT_EQ(topic_line(0), padded("text " + std::to_string(s.first), 69)) << s.key;
    EXPECT_EQ(uint8_t(ch(75, 9)), s.above ? 0x1E : ' ') << s.key;
    EXPECT_EQ(uint8_t(ch(75, 14)), s.below ? 0x1F : ' ') << s.key;
  }
}

// Counting six lines back from the end of a three-line page gives -3, so End has to stop at the
// first line. The rest of the window stays blank and neither mark appears.
TEST_F(Viewer, EndOnAThreeLineTopicKeepsItsTop) {
  std::vector<HelpPageText> pages = plain_pages();
  pages[23] = {"Beat Shift", numbered_lines(3, "text ")};
  install(pages);
  open_help(122, 23);
  key(KEY_END);
  EXPECT_EQ(topic_line(0), padded("text 1", 69));
  EXPECT_EQ(topic_line(2), padded("text 3", 69));
  EXPECT_EQ(topic_line(3), std::string(69, ' '));
  EXPECT_EQ(ch(75, 9), ' ');
  EXPECT_EQ(ch(75, 14), ' ');
}

// Every list of the index table, reached through its menu path code and topic 1000.
TEST_F(Viewer, EachIndexListShowsItsTitleAndEntries) {
  install(plain_pages());
  // The expected index table, written out a second time. Titles and entries are compared letter by
  // letter, so a change of wording in the table has to be made here as well.
  struct List {
    uint16_t code;
    const char* title;
    std::vector<std::string> entries;
  } lists[] = {
      {1, "< General Index >", {"File", "Model", "Edit", "Program", "Setup", "Help"}},
      {10, "< File Index >", {"Load", "Save", "Save As", "Delete", "Print", "Go to DOS", "Exit"}},
      {11, "< Model Comfirm Index >", {"Model Type", "Destination"}},
      {12, "< Edit Index >", {"Key Assignment", "Optional Feature", "Channel Information"}},
      {13, "< Program Index >", {"Read From Radio", "Write To Radio", "Test Mode"}},
      {14, "< Setup Index >", {"Communication Port", "Display Color", "Help Path"}},
      {15, "< Help Index >", {"General Help", "Keyboard Help", "About VRC-38T Help"}},
      {120, "< Key Assignment Index >", {"Moni Key"}},
      {121,
       "< Optional Feature Index >",
       {"Time Out Timer", "TOT Rekey Time", "TOT Reset Time", "Squelch Level", "Beep Tone", "Battery Save",
        "Busy Channel Lockout", "Self-Programming"}},
      {122,
       "< Channel Information Index >",
       {"Frequency Receive/Transmit", "ST/DST", "Beat Shift", "Data Copy", "Data Delete"}},
      {132,
       "< Test Mode Index >",
       {"Frequency Channel", "Signalling Tone", "Frequency Tune", "RF Power", "Battery", "Squelch (Tight)",
        "Squelch (Open)", "ST Deviation", "DST Deviation", "Print Tuning Data"}},
      {141, "< Display Color Index >", {"Color Color", "Black Color"}},
      {1410,
       "< Display Color Index >",
       {"Display Back Color", "Input Data Color", "Feature Highlight Color", "Screen Bordor Inf. Color",
        "Windows Menu Color", "General Messege Color", "Windows Color", "Help Window Color"}},
  };
  // A list added to the index table without a row here fails at this line and cannot go unchecked.
  EXPECT_EQ(help_list_count, int(std::size(lists)));
  for (const List& l : lists) {
    SCOPED_TRACE(l.title);
    open_help(l.code, 1000);
    EXPECT_EQ(text(24, 8, int(strlen(l.title))), l.title);
    // The frame spans columns 22 to 59 and rows 8 to 17, which leaves rows 9 to 16 for eight
    // entries.
    EXPECT_EQ(uint8_t(ch(22, 8)), 0xC9);
    EXPECT_EQ(uint8_t(ch(59, 17)), 0xBC);
    // Test Mode has ten entries, so its last two are out of sight at first. Shorter lists must
    // leave the remaining rows blank.
    size_t shown = std::min<size_t>(l.entries.size(), 8);
    for (size_t j = 0; j < shown; j++) EXPECT_EQ(index_entry(int(j)), padded(l.entries[j], 33));
    for (size_t j = shown; j < 8; j++) EXPECT_EQ(index_entry(int(j)), std::string(33, ' '));
    // Topic 1000 matches no entry, and the selection then falls on the first one.
    EXPECT_EQ(selected_entry(), l.entries[0]);
    EXPECT_EQ(status(), status_row(l.code == 1 ? GENERAL_STATUS : INDEX_STATUS));
    // The whole list, one entry after the other.
    key(KEY_END);
    // selected_entry looks at the eight visible rows, so with ten entries this also proves that
    // the window scrolled to the selection.
    EXPECT_EQ(selected_entry(), l.entries.back());
    key(KEY_ESC);
  }
}

TEST_F(Viewer, IndexWindowScrollsWithTheSelection) {
  install(plain_pages());
  open_help(132, 1000);  // ten entries, eight shown
  EXPECT_EQ(ch(58, 9), ' ');
  EXPECT_EQ(uint8_t(ch(58, 16)), 0x1F);
  // Seven steps take the selection from entry 0 to entry 7 on the bottom row, while the window has
  // not moved yet.
  for (int i = 0; i < 7; i++) key(KEY_DOWN);
  EXPECT_EQ(attrs(24, 16, 33), HIGHLIGHT);
  EXPECT_EQ(index_entry(0), padded("Frequency Channel", 33));
  key(KEY_SPACE);  // the window follows, the selection stays on its last row
  EXPECT_EQ(attrs(24, 16, 33), HIGHLIGHT);
  EXPECT_EQ(selected_entry(), "DST Deviation");
  EXPECT_EQ(index_entry(0), padded("Signalling Tone", 33));
  EXPECT_EQ(uint8_t(ch(58, 9)), 0x1E);
  EXPECT_EQ(uint8_t(ch(58, 16)), 0x1F);
  // One Down reaches the tenth entry and the other two have no effect. The window then starts at
  // the third entry, 10 - 8 = 2 counted from 0.
  keys({KEY_DOWN, KEY_DOWN, KEY_DOWN});
  EXPECT_EQ(selected_entry(), "Print Tuning Data");
  EXPECT_EQ(index_entry(0), padded("Frequency Tune", 33));
  EXPECT_EQ(ch(58, 16), ' ');
  // Seven steps back bring the selection from entry 9 to entry 2, the top row, still without
  // scrolling. The next Up has to move the window.
  for (int i = 0; i < 7; i++) key(key_shift_f(2));
  EXPECT_EQ(selected_entry(), "Frequency Tune");
  EXPECT_EQ(attrs(24, 9, 33), HIGHLIGHT);
  key(KEY_UP);
  EXPECT_EQ(selected_entry(), "Signalling Tone");
  EXPECT_EQ(index_entry(0), padded("Signalling Tone", 33));
  key(KEY_HOME);
  EXPECT_EQ(index_entry(0), padded("Frequency Channel", 33));
  key(KEY_END);
  EXPECT_EQ(index_entry(0), padded("Frequency Tune", 33));
  EXPECT_EQ(attrs(24, 16, 33), HIGHLIGHT);
}

// Walks from the General Index through lists 12 and 122 to a page, then climbs back with F1. Going
// up must select the entry that leads to the place just left, not the first of the list.
TEST_F(Viewer, EnterStepsDownTheTreeAndF1BackUpToTheEntryThatLedThere) {
  std::vector<HelpPageText> pages = plain_pages();
  pages[22] = {"ST/DST", {"the squelch code"}};
  install(pages);
  open_help(1, 1000);
  keys({KEY_DOWN, KEY_DOWN, KEY_ENTER});  // Edit
  EXPECT_EQ(text(24, 8, 14), "< Edit Index >");
  EXPECT_EQ(selected_entry(), "Key Assignment");
  keys({KEY_END, KEY_ENTER});  // Channel Information
  EXPECT_EQ(text(24, 8, 29), "< Channel Information Index >");
  EXPECT_EQ(selected_entry(), "Frequency Receive/Transmit");
  keys({KEY_DOWN, KEY_ENTER});  // ST/DST
  EXPECT_EQ(text(5, 8, 10), "< ST/DST >");
  EXPECT_EQ(topic_line(0), padded("the squelch code", 69));
  // The context follows the walk: the code of the list that holds the page, and the page's own
  // number.
  EXPECT_EQ(g.screen.menu_path, 122);
  EXPECT_EQ(g.screen.help_topic, 22);

  key(KEY_F1);
  EXPECT_EQ(text(24, 8, 29), "< Channel Information Index >");
  EXPECT_EQ(selected_entry(), "ST/DST");
  EXPECT_EQ(text(0, 10, 22), std::string(22, '.'));  // the list stands over the screen, not the page
  key(KEY_F1);
  EXPECT_EQ(text(24, 8, 14), "< Edit Index >");
  EXPECT_EQ(selected_entry(), "Channel Information");
  key(KEY_F1);
  EXPECT_EQ(text(24, 8, 17), "< General Index >");
  EXPECT_EQ(selected_entry(), "Edit");
  // F1 in the General Index does nothing.
  std::string before = screen();
  key(KEY_F1);
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(g.screen.menu_path, 1);
}

TEST_F(Viewer, F1InTheColourRolesGoesToTheColourModeListOnColorColor) {
  install(plain_pages());
  open_help(1410, 43);  // a colour role of the colour dialog
  EXPECT_EQ(text(5, 8, 11), "< Page 43 >");
  key(KEY_F1);
  EXPECT_EQ(text(24, 8, 23), "< Display Color Index >");
  EXPECT_EQ(selected_entry(), "Feature Highlight Color");
  key(KEY_F1);
  // Lists 1410 and 141 carry the same title, so the first entry is what tells them apart: Color
  // Color here, Display Back Color in the list below it.
  EXPECT_EQ(text(24, 8, 23), "< Display Color Index >");
  EXPECT_EQ(index_entry(0), padded("Color Color", 33));
  EXPECT_EQ(selected_entry(), "Color Color");
  key(KEY_F1);
  EXPECT_EQ(text(24, 8, 15), "< Setup Index >");
  EXPECT_EQ(selected_entry(), "Display Color");
}

TEST_F(Viewer, UpFromAPageSelectsTheEntryThatLeadsToIt) {
  install(plain_pages());
  // A context, and the list and entry that F1 must reach from its page. Topic 9 under code 10 is
  // the seventh entry, Exit. Topic 38 under 132 is the tenth, so the list must also open scrolled.
  // Without a matching entry the first is selected, and an unknown code leads to the General
  // Index.
  struct Case {
    uint16_t menu_path, topic;
    const char* title;
    const char* selected;
  } cases[] = {
      {10, 9, "< File Index >", "Exit"},
      {11, 11, "< Model Comfirm Index >", "Destination"},
      {13, 28, "< Program Index >", "Write To Radio"},
      {14, 49, "< Setup Index >", "Help Path"},
      {14, 39, "< Setup Index >", "Communication Port"},
      {15, 2, "< Help Index >", "About VRC-38T Help"},
      {120, 12, "< Key Assignment Index >", "Moni Key"},
      {121, 20, "< Optional Feature Index >", "Self-Programming"},
      {122, 24, "< Channel Information Index >", "Data Copy"},
      {122, 26, "< Channel Information Index >", "Frequency Receive/Transmit"},  // no entry leads to 26
      {132, 38, "< Test Mode Index >", "Print Tuning Data"},
      {141, 40, "< Display Color Index >", "Black Color"},
      {1410, 48, "< Display Color Index >", "Help Window Color"},
      {12, 12, "< Edit Index >", "Key Assignment"},  // the key assignment dialog's context
      {0, 21, "< General Index >", "File"},          // a menu path code without a list
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.menu_path) + "/" + std::to_string(c.topic));
    open_help(c.menu_path, c.topic);
    key(KEY_F1);
    EXPECT_EQ(text(24, 8, int(strlen(c.title))), c.title);
    EXPECT_EQ(selected_entry(), c.selected);
    // Closes the list and with it the help, so the next case opens from a plain screen.
    key(KEY_ESC);
  }
}

TEST_F(Viewer, TheHelpIndexOpensGeneralAndKeyboardHelpFullScreen) {
  std::vector<HelpPageText> pages = plain_pages();
  pages[0] = {"General Help", numbered_lines(30)};
  pages[2] = {"About VRC-38T Help", {"the version"}};
  install(pages);
  open_help(15, 1000);
  key(KEY_ENTER);
  EXPECT_EQ(text(4, 1, 16), "< General Help >");
  key(KEY_F1);  // back to the list, on the same entry
  EXPECT_EQ(text(24, 8, 14), "< Help Index >");
  EXPECT_EQ(selected_entry(), "General Help");
  // The same list opens both kinds of window: this entry goes to the small topic window, General
  // Help to the viewer.
  keys({KEY_END, KEY_ENTER});
  EXPECT_EQ(text(5, 8, 22), "< About VRC-38T Help >");
  EXPECT_EQ(topic_line(0), padded("the version", 69));
  key(KEY_F1);
  EXPECT_EQ(selected_entry(), "About VRC-38T Help");
  // Esc in the viewer ends the whole help.
  keys({KEY_HOME, KEY_ENTER, KEY_ESC});
  EXPECT_EQ(g.screen.command, CMD_ESC);
  EXPECT_EQ(g.screen.menu_path, 15);
  EXPECT_EQ(g.screen.help_topic, 1000);
  // Here the dots are back after Esc in the viewer, because the help was entered through the list
  // and not straight into the viewer.
  EXPECT_TRUE(dots_screen()) << screen();
}

TEST_F(Viewer, LeavingPutsBackTheCallersContextAndScreen) {
  install(plain_pages());
  for (bool esc : {true, false}) {
    SCOPED_TRACE(esc ? "Esc" : "Alt");
    open_help(122, 21);
    // From page 21 three F1 lead to Channel Information, Edit and the General Index on Edit. Down
    // moves to Program, one Enter opens its list and the next its first entry, page 27.
    keys({KEY_F1, KEY_F1, KEY_F1, KEY_DOWN, KEY_ENTER, KEY_ENTER});  // up to Edit, over to Program, down
    // Stops the test if the walk ended elsewhere, as the checks on leaving would then mean
    // nothing.
    ASSERT_EQ(text(5, 8, 11), "< Page 27 >");
    EXPECT_EQ(g.screen.menu_path, 13);
    EXPECT_EQ(g.screen.hotkey_box, 1);
    if (esc)
      key(KEY_ESC);
    else
      tap_alt();
    EXPECT_EQ(g.screen.menu_path, 122);
    EXPECT_EQ(g.screen.help_topic, 21);
    EXPECT_EQ(g.screen.hotkey_box, 0);
    EXPECT_EQ(g.screen.command, esc ? CMD_ESC : CMD_HANDLED);
    EXPECT_TRUE(dots_screen()) << screen();
    key(KEY_ESC);
  }
}

// With the help open, F3, F4 and F5 must not start their usual actions. The topic window has no
// use for them either, so the picture stays as it was.
TEST_F(Viewer, HotKeysInsideTheHelpReachItAsOrdinaryKeys) {
  install(plain_pages());
  open_help(122, 21);
  std::string before = screen();
  keys({key_f(3), key_f(4), key_f(5)});
  EXPECT_EQ(screen(), before);  // no exit confirmation, no save, no print
  EXPECT_EQ(g.frame.exit_flag, 0);
}

}  // namespace
