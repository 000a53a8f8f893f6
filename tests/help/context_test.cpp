// SPDX-License-Identifier: GPL-3.0-or-later
// F1 on every screen of the program, run whole on the headless host with the help file that
// comes with it: each screen's menu path code and help topic open their page or index list.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/program.hpp"
#include "help/help_fixture.hpp"
#include "host/config.hpp"
#include "screen/help_context.hpp"

using namespace harness;

namespace {

// What F1 shows: a page in the topic window, an index list (with its first entry, since two
// lists share a title), or a page of the full-screen viewer.
struct Shown {
  enum Kind { TOPIC, INDEX, FULL } kind;
  std::string title;
  std::string first_entry;
};
// Adds the brackets that the window draws round a page title; index takes its title with the
// brackets already in it. The entry stays empty here because check reads it for INDEX only.
Shown topic(const std::string& title) { return {Shown::TOPIC, "< " + title + " >", ""}; }
Shown index(const std::string& title, const std::string& first) { return {Shown::INDEX, title, first}; }
Shown full(const std::string& title) { return {Shown::FULL, "< " + title + " >", ""}; }

// One row of the table. The marker is looked for before F1 is pressed, so a key sequence that ends
// on the wrong screen shows up as that, and not merely as a wrong help page.
struct Case {
  const char* where;
  std::function<void()> reach;  // from the main screen, channel 1, Receive column
  const char* marker;           // a text the screen shows once reached
  Shown shown;
  // Rows that leave this out get an empty list, and the program starts without keywords.
  std::vector<std::string> service;  // service keywords (the key file is there)
};

struct Context : HelpFixture {
  // The strings behind argv. They are a member because program_main still uses them after run has
  // returned; they must not change while a program runs.
  std::vector<std::string> args;

  // The program from its start screen to the main screen, with the help file installed, a
  // data file with channels in the data path and the service key file.
  void run(const std::vector<std::string>& service) {
    install(read_host_file(bundled_help_file()));
    // The demo image is looked for beside the help file. An unreadable file comes back as an empty
    // string, which the size check stops.
    std::string image =
        read_host_file(std::filesystem::path(bundled_help_file()).replace_filename("demo.eep").string());
    ASSERT_EQ(image.size(), 1024u);
    // The data file is a 50-byte header and the 1024-byte image, 1074 bytes in all. The name
    // stands at offset 0, the version at offset 10, and the other header bytes stay 0xFF.
    std::string header(50, '\xFF');
    header.replace(0, 6, "VRC38T");
    header.replace(10, 5, "V0100");
    write_host_file(drive_path('A') + "/VRC38T/DATA/VRC38T.DAT", header + image);
    // Written for every case, so what sets the service cases apart is their keywords alone.
    write_host_file(drive_path('A') + "/VRC38T/VRC38T.KDF", VRC38T_ACCESS_CODE);
    args = {"vrc38t"};
    for (const std::string& a : service) args.push_back(a);
    start([this] {
      // Built inside the program's own function, so the pointer array lives as long as
      // program_main runs. The closing null is not counted in the argument count, as for a C main.
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      program_main(int(args.size()), argv.data());
    });
    key(KEY_ENTER);
    // Enter leaves the start screen; the menu hint on the bottom row shows that the main screen is
    // up, from which each reach function counts its keys.
    ASSERT_NE(row(24).find("Alt:Menu"), std::string::npos) << screen();
  }

  // Tells the three kinds of help apart by where the title stands: column 5 or 24 of row 8, or
  // column 4 of row 1. Only as many characters as the expected title has are compared.
  static void check(const Shown& s) {
    switch (s.kind) {
      case Shown::TOPIC: EXPECT_EQ(text(5, 8, int(s.title.size())), s.title) << screen(); break;
      case Shown::INDEX:
        EXPECT_EQ(text(24, 8, int(s.title.size())), s.title) << screen();
        EXPECT_EQ(selected_entry(), s.first_entry) << screen();
        break;
      case Shown::FULL: EXPECT_EQ(text(4, 1, int(s.title.size())), s.title) << screen(); break;
    }
  }
};

// File, Load: the data file of the data path loaded, back on the main screen.
void load_data_file() {
  tap_alt();
  // The Enters go through the Load item, Drive & Path, the directory list and the confirmation, in
  // that order. The list must open on the file that run wrote.
  keys({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER});
}

// Pull-down m (File 0 .. Help 5), item i.
std::function<void()> menu_item(int m, int i) {
  // Captures by value, since the returned function runs after m and i are gone. Alt opens the menu
  // on File, first item; menu_item(3, 1) then goes right three times and down once, to Write to
  // radio. The item is selected but not opened. Service items stand after the ordinary ones, so
  // they do not shift the other numbers.
  return [=] {
    tap_alt();
    for (int k = 0; k < m; k++) key(KEY_RIGHT);
    for (int k = 0; k < i; k++) key(KEY_DOWN);
  };
}

TEST_F(Context, F1OnEveryScreenOpensThePageOrListOfItsHelpContext) {
  const std::vector<std::string> memmap = {"memmap"}, fmake = {"fmake"};
  const Case cases[] = {
      // The main screen and what it opens (menu path code 122).
      {"main screen, Receive", [] {}, "F2:Frequency List", topic("Frequency Receive/Transmit")},
      {"main screen, Dec", [] { key(KEY_RIGHT); }, "Arrows:Move  Alt:Menu", topic("ST/DST")},
      {"main screen, Shft",
       [] {
         keys({KEY_RIGHT, KEY_RIGHT});
       },
       "Arrows:Move  Alt:Menu", topic("Beat Shift")},
      {"frequency list", [] { key(key_f(2)); }, "    Frequency    ", topic("Frequency Receive/Transmit")},
      {"signalling table pick",
       [] {
         // The same F2 opens the frequency list in the Receive column; one step right, in Dec, it
         // opens this pick.
         load_data_file();
         keys({KEY_RIGHT, key_f(2)});
       },
       "Signalling Table", topic("ST/DST")},
      {"Data Copy",
       [] {
         load_data_file();
         key(key_shift_f(3));
       },
       "Data Copy", topic("Data Copy")},
      // The pull-downs, item by item.
      {"File, Load", menu_item(0, 0), "Load", topic("Load")},
      {"File, Save", menu_item(0, 1), "Save", topic("Save")},
      {"File, save As", menu_item(0, 2), "save As", topic("Save As")},
      {"File, Delete", menu_item(0, 3), "Delete", topic("Delete")},
      {"File, Print", menu_item(0, 4), "Print", topic("Print")},
      {"File, Go to dos", menu_item(0, 5), "Go to dos", topic("Go to DOS")},
      {"File, eXit", menu_item(0, 6), "eXit", topic("Exit")},
      {"Model, Model Confirm", menu_item(1, 0), "Model Confirm",
       index("< Model Comfirm Index >", "Model Type")},
      {"Edit, Key assignment", menu_item(2, 0), "Key assignment",
       index("< Key Assignment Index >", "Moni Key")},
      {"Edit, Optional feature", menu_item(2, 1), "Optional feature",
       index("< Optional Feature Index >", "Time Out Timer")},
      // The service items keep the context of the item before them.
      {"Edit, Frequency table", menu_item(2, 2), "Frequency table",
       index("< Optional Feature Index >", "Time Out Timer"), fmake},
      {"Edit, Signalling table", menu_item(2, 3), "Signalling table",
       index("< Optional Feature Index >", "Time Out Timer"), fmake},
      {"Program, Read from radio", menu_item(3, 0), "Read from radio", topic("Read From Radio")},
      {"Program, Write to radio", menu_item(3, 1), "Write to radio", topic("Write To Radio")},
      {"Program, Test mode", menu_item(3, 2), "Test mode", index("< Test Mode Index >", "Frequency Channel")},
      {"Program, Memory map", menu_item(3, 3), "Memory map", index("< Program Index >", "Read From Radio"),
       memmap},
      {"Program, Clear EEPROM", menu_item(3, 4), "Clear EEPROM",
       index("< Program Index >", "Read From Radio"), memmap},
      {"Setup, Communication port", menu_item(4, 0), "Communication port", topic("Communication Port")},
      {"Setup, Display color", menu_item(4, 1), "Display color",
       index("< Display Color Index >", "Color Color")},
      {"Setup, Help path", menu_item(4, 2), "Help path", topic("Help Path")},
      {"Help, General help", menu_item(5, 0), "General help", full("General Help")},
      {"Help, Keyboard help", menu_item(5, 1), "Keyboard help", full("Keyboard Help")},
      {"Help, About VRC-38T", menu_item(5, 2), "About VRC-38T", topic("About VRC-38T Help")},
      // The dialogs behind the items.
      {"Load, Drive & Path",
       [] {
         tap_alt();
         key(KEY_ENTER);
       },
       "Drive & Path", topic("Load")},
      {"Load, directory list",
       [] {
         // One Enter more than the case before; the next case adds another, so the three together
         // walk through the Load dialogs.
         tap_alt();
         keys({KEY_ENTER, KEY_ENTER});
       },
       "Directory", topic("Load")},
      {"Load, confirmation",
       [] {
         tap_alt();
         keys({KEY_ENTER, KEY_ENTER, KEY_ENTER});
       },
       "Load file name : VRC38T.DAT", topic("Load")},
      {"Save As, Drive & Path",
       [] {
         // menu_item only builds the function; the second pair of parentheses runs it.
         menu_item(0, 2)();
         key(KEY_ENTER);
       },
       "Drive & Path", topic("Save As")},
      {"Save As, file name",
       [] {
         menu_item(0, 2)();
         keys({KEY_ENTER, KEY_ENTER});
       },
       "Save file name", topic("Save As")},
      {"Delete, directory list",
       [] {
         menu_item(0, 3)();
         keys({KEY_ENTER, KEY_ENTER});
       },
       "Directory", topic("Delete")},
      {"F4, the over-write warning", [] { key(key_f(4)); }, "Warning over write !!", topic("Save")},
      {"File, Save, the over-write warning",
       [] {
         menu_item(0, 1)();
         key(KEY_ENTER);
       },
       "Warning over write !!", topic("Save")},
      {"F3, Return to Dos !", [] { key(key_f(3)); }, "Return to Dos !", topic("Exit")},
      {"Read from radio, the confirmation",
       [] {
         // Stops at the question and leaves it unanswered, as does the write case below.
         menu_item(3, 0)();
         key(KEY_ENTER);
       },
       "Read data from the radio.", topic("Read From Radio")},
      {"Write to radio, the confirmation",
       [] {
         menu_item(3, 1)();
         key(KEY_ENTER);
       },
       "Write data to the radio.", topic("Write To Radio")},
      {"the memory map",
       [] {
         // Item 3 of the Program menu is there because this case passes the memmap keyword.
         menu_item(3, 3)();
         key(KEY_ENTER);
       },
       "Memory Map", index("< Program Index >", "Read From Radio"), memmap},
      {"Model Confirm",
       [] {
         menu_item(1, 0)();
         key(KEY_ENTER);
       },
       "       Model Confirm       ", topic("Model Type")},
      {"Model Confirm, the destination",
       [] {
         // The dialog opens on the model type, and Down moves to the destination, which has a page
         // of its own.
         menu_item(1, 0)();
         keys({KEY_ENTER, KEY_DOWN});
       },
       "       Model Confirm       ", topic("Destination"), fmake},
      {"Key Assignment",
       [] {
         menu_item(2, 0)();
         key(KEY_ENTER);
       },
       "         Key Assignment         ", topic("Moni Key")},
      {"Optional Feature",
       [] {
         menu_item(2, 1)();
         key(KEY_ENTER);
       },
       "         Optional Feature         ", topic("Time Out Timer")},
      {"Optional Feature, self-programming",
       [] {
         // The dialog opens on Time Out Timer, and a single Up from there lands on
         // Self-Programming.
         menu_item(2, 1)();
         keys({KEY_ENTER, KEY_UP});
       },
       "         Optional Feature         ", topic("Self-Programming")},
      {"the RF frequency table",
       [] {
         menu_item(2, 2)();
         key(KEY_ENTER);
       },
       "RF Frequency Table", index("< Optional Feature Index >", "Time Out Timer"), fmake},
      {"the signalling table",
       [] {
         // The open table has another context than its menu item: the item shows the Optional
         // Feature list, the table the Edit list.
         menu_item(2, 3)();
         key(KEY_ENTER);
       },
       "                   Signalling Table                   ", index("< Edit Index >", "Key Assignment"),
       fmake},
      {"the port dialog",
       [] {
         menu_item(4, 0)();
         key(KEY_ENTER);
       },
       "Setup Communication Port", topic("Communication Port")},
      {"the colour mode dialog on Black & White",
       [] {
         // The dialog opens on Black & White, so no arrow key is needed here, while the Color
         // cases below press Left first.
         menu_item(4, 1)();
         key(KEY_ENTER);
       },
       "Display Color Mode", topic("Black Color")},
      {"the colour mode dialog on Color",
       [] {
         // This list has the same title as the one of the Display color menu item. Only the first
         // entry, Display Back Color against Color Color, shows which of the two has opened.
         menu_item(4, 1)();
         keys({KEY_ENTER, KEY_LEFT});
       },
       "Display Color Mode", index("< Display Color Index >", "Display Back Color")},
      {"the colour dialog, display back color",
       [] {
         menu_item(4, 1)();
         keys({KEY_ENTER, KEY_LEFT, KEY_ENTER});
       },
       "Setup Display Color", topic("Display Back Color")},
      {"the colour dialog, help window color",
       [] {
         // Three dialogs deep: Enter opens the mode dialog, Left and Enter choose Color, and Up
         // goes from the back color to the help window color.
         menu_item(4, 1)();
         keys({KEY_ENTER, KEY_LEFT, KEY_ENTER, KEY_UP});
       },
       "Setup Display Color", topic("Help Window Color")},
      {"the help path dialog",
       [] {
         menu_item(4, 2)();
         key(KEY_ENTER);
       },
       "Drive & Path", topic("Help Path")},
      {"Clear EEPROM, the confirmation",
       [] {
         // The question is only shown, never confirmed, so the data is not cleared.
         menu_item(3, 4)();
         key(KEY_ENTER);
       },
       "EEPROM data will be cleared.", index("< Program Index >", "Read From Radio"), memmap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // Must come before run, which writes its files to the drive A that reset has just made. Files
    // and settings left by one case so cannot reach the next.
    reset();
    run(c.service);
    c.reach();
    // Taken before F1 and used twice: to find the marker, and to compare with the screen once the
    // help is closed.
    std::string before = screen();
    EXPECT_NE(before.find(c.marker), std::string::npos) << before;
    key(KEY_F1);
    check(c.shown);
    // Alt closes the help and puts back the screen it was opened on.
    tap_alt();
    EXPECT_EQ(screen(), before);
    // The program is still on the screen of its case. It has to end before the next run refills
    // args, which its argv points into.
    stop();
  }
}

// The print of the tuning data (F5 in the test and tuning modes) runs under a page of its own.
TEST_F(Context, F1InTheTuningDataPrintOpensItsPage) {
  install(read_host_file(bundled_help_file()));
  // Opens a screen with the given menu path code and topic directly, without the start screen and
  // menus that run goes through.
  open(PATH_TEST_MODE, TOPIC_FREQUENCY_TUNE);
  key(key_f(5));
  // Stops the test here if F5 did not start the print, since F1 would then be asked about another
  // screen.
  ASSERT_NE(screen().find("Tuning data print out."), std::string::npos) << screen();
  std::string before = screen();
  key(KEY_F1);
  // The title with its brackets is 25 characters; the 26th is the byte drawn right after it, so a
  // longer title does not pass.
  EXPECT_EQ(topic_title().substr(0, 26), "< Tuning Data Print Out >\xCD") << screen();
  // The expected text starts with a blank: trim leaves the front of the line alone.
  EXPECT_EQ(trim(topic_line(0)), " Prints the model, the destination and the seven tuning values of");
  tap_alt();
  EXPECT_EQ(screen(), before);
}

}  // namespace
