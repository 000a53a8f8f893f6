// SPDX-License-Identifier: GPL-3.0-or-later
// The data files in the whole program: the File menu and F4 from the main screen; the Setup menu's
// help path, which the drive and path check guards as it guards the data path.
#include <cstring>
#include <filesystem>
#include <string>

#include "files/files_fixture.hpp"
#include "app/program.hpp"
#include "core/state.hpp"
#include "menus/pulldowns.hpp"
#include "model/layout.hpp"
#include "screen/keys.hpp"

using namespace harness;

namespace {

const uint8_t F462[4] = {0x50, 0x62, 0x25, 0x46};  // 462.56250 MHz as the radio stores it

struct ProgramFiles : FilesFixture {
  void run_program() {
    start([] {
      char name[] = "vrc38t";
      char* argv[] = {name, nullptr};
      program_main(1, argv);
    });
    key(KEY_ENTER);  // past the start screen
    ASSERT_NE(row(2).find("File:VRC38T.DAT"), std::string::npos) << screen();
  }
  // A data file of the edit data as they are now (read while the program waits for a key),
  // with channel 1 on 462.5625 MHz both ways.
  static std::string file_with_channel_1() {
    std::string f = data_file(0);
    std::memcpy(f.data() + DATA_HEADER_SIZE, g.model.edit, IMAGE_SIZE);
    std::memcpy(f.data() + DATA_HEADER_SIZE + channel_offset(0) + CH_RX_FREQ, F462, 4);
    std::memcpy(f.data() + DATA_HEADER_SIZE + channel_offset(0) + CH_TX_FREQ, F462, 4);
    return f;
  }
  void load(const char* name_in_list_order_first) {
    tap_alt();
    key(key_for_char('l'));
    key(KEY_ENTER);  // the data path as it is
    ASSERT_EQ(text(59, 9, 12).substr(0, std::strlen(name_in_list_order_first)), name_in_list_order_first)
        << screen();
    key(KEY_ENTER);  // the first name
    ASSERT_TRUE(shows("Load file name :")) << screen();
    key(KEY_ENTER);  // Ok
  }
  void leave() {
    key(key_f(3));
    key(KEY_ENTER);
    ASSERT_TRUE(finished()) << screen();
  }
};

TEST_F(ProgramFiles, LoadShowsTheFileAndItsChannelsAndUndoesLaterChanges) {
  run_program();
  EXPECT_EQ(row(7).find("462.5"), std::string::npos);
  put("RADIO1.DAT", file_with_channel_1());
  load("RADIO1.DAT");
  EXPECT_NE(row(2).find("File:RADIO1.DAT"), std::string::npos) << screen();
  EXPECT_NE(row(7).find("462.5625"), std::string::npos) << screen();
  EXPECT_FALSE(shows("Load file name"));
  key(key_shift_f(10));  // delete channel 1
  EXPECT_EQ(row(7).find("462.5"), std::string::npos) << screen();
  load("RADIO1.DAT");
  EXPECT_NE(row(7).find("462.5625"), std::string::npos) << screen();
  leave();
}

TEST_F(ProgramFiles, F4SavesUnderTheCurrentNameAndTheMenuSaveWarnsBeforeOverwriting) {
  run_program();
  key(key_f(4));
  EXPECT_TRUE(shows("Save file name : VRC38T.DAT")) << screen();
  key(KEY_ENTER);
  std::string saved = get("VRC38T.DAT");
  ASSERT_EQ(saved.size(), 1074u);
  EXPECT_EQ(saved.substr(DATA_HEADER_SIZE),
            std::string(reinterpret_cast<const char*>(g.model.edit), IMAGE_SIZE));
  EXPECT_FALSE(shows("Save file name")) << screen();
  // The File menu's Save, by its letter from Load, over the file now there: the warning, Cancel first.
  tap_alt();
  key(key_for_char('s'));
  EXPECT_TRUE(shows("Warning over write !!")) << screen();
  EXPECT_EQ(attr(43, 13), g.setup.attr[COLOUR_HIGHLIGHT]);
  key(KEY_ESC);
  EXPECT_NE(row(2).find("File:VRC38T.DAT"), std::string::npos) << screen();
  EXPECT_FALSE(shows("Warning"));
  leave();
}

TEST_F(ProgramFiles, F4WithTheDataDirectoryGone) {
  run_program();
  std::filesystem::remove_all(data_dir);
  key(key_f(4));
  EXPECT_TRUE(shows("Drive or Path not found.")) << screen();
  EXPECT_TRUE(shows("[ A:\\VRC38T\\DATA"));
  key(KEY_ENTER);
  EXPECT_FALSE(shows("Drive or Path")) << screen();
  EXPECT_NE(row(24).find("Arrows:Move  Alt:Menu"), std::string::npos) << screen();
  EXPECT_FALSE(host_file_exists(data_dir));
  leave();
}

TEST_F(ProgramFiles, F4InsideTheSaveAsInputKeepsTheTypedName) {
  run_program();
  tap_alt();
  key(key_for_char('a'));
  key(KEY_ENTER);
  type("mine");
  key(key_f(4));
  EXPECT_TRUE(shows("Save file name : VRC38T.DAT")) << screen();
  key(key_for_char('c'));  // Cancel: back in the Save As input
  EXPECT_EQ(text(48, 8, 8), "MINE    ") << screen();
  key(KEY_ENTER);
  EXPECT_TRUE(shows("Save file name : MINE.DAT")) << screen();
  key(KEY_ENTER);
  EXPECT_NE(row(2).find("File:MINE.DAT"), std::string::npos) << screen();
  EXPECT_EQ(get("MINE.DAT").size(), 1074u);
  EXPECT_FALSE(host_file_exists(data_dir + "/VRC38T.DAT"));
  leave();
}

struct HelpPath : ProgramFiles {
  std::string dir(const std::string& path) {
    std::filesystem::create_directories(drive_path('A') + "/" + path);
    return drive_path('A') + "/" + path;
  }
  // The program on its main screen, then the Setup menu's Help path.
  void open() {
    g.menus.current = MENU_SETUP;
    run_program();
    help_path_item();
  }
  void help_path_item() {
    tap_alt();
    ASSERT_NE(row(4).find("Help path"), std::string::npos) << screen();
    key(key_for_char('h'));
  }
  // In the help path's editor: the old text deleted, the new one typed, Enter.
  void enter_path(const char* text) {
    for (int i = 0; i < 28; i++) key(KEY_DEL);
    type(text);
    key(KEY_ENTER);
  }
  bool shows(const char* text) { return screen().find(text) != std::string::npos; }
};

TEST_F(HelpPath, AHelpPathIsTakenOnlyWhereTheHelpFileIs) {
  dir("VRC38T");
  dir("EMPTY");
  write_host_file(dir("HELP") + "/vrc38t.hlp", "help");
  open();
  EXPECT_EQ(text(12, 7, 1), "\xC9");
  EXPECT_EQ(text(12, 9, 55), "\xBA     Drive & Path : A:\\VRC38T" + std::string(24, ' ') + "\xBA");
  EXPECT_EQ(text(12, 11, 1), "\xC8");
  EXPECT_NE(row(24).find("Enter:Input  Alt:Abort  Esc:Main"), std::string::npos);
  EXPECT_EQ(g.screen.menu_path, 14);
  EXPECT_EQ(g.screen.help_topic, 49);

  // A directory without the help file.
  enter_path("A:\\EMPTY");
  EXPECT_NE(row(11).find("File not found. Press any key."), std::string::npos) << screen();
  key(KEY_ENTER);
  EXPECT_FALSE(shows("File not found."));
  EXPECT_EQ(text(33, 9, 10), "A:\\EMPTY  ");  // the editor again, with the text
  EXPECT_STREQ(g.frame.help_path, "A:\\VRC38T");
  // A directory that is not there: the drive-and-path check says so.
  enter_path("A:\\NOWHERE");
  EXPECT_TRUE(shows("Drive or Path not found.")) << screen();
  key(KEY_ENTER);
  EXPECT_STREQ(g.frame.help_path, "A:\\VRC38T");
  // The help file's directory, typed with a trailing backslash.
  enter_path("a:\\help\\");
  EXPECT_NE(row(24).find("Alt:Menu"), std::string::npos) << screen();
  EXPECT_STREQ(g.frame.help_path, "A:\\HELP");
  key(key_f(3));
  key(KEY_ENTER);
  ASSERT_TRUE(finished());
  EXPECT_EQ(read_host_file(cwd_path() + "/VRC38T.BK").substr(40, 8), std::string("A:\\HELP\0", 8));
}

TEST_F(HelpPath, EscAndAltLeaveTheHelpPathAsItWas) {
  write_host_file(dir("HELP") + "/VRC38T.HLP", "help");
  open();
  type("A:\\HELP");
  key(KEY_ESC);
  EXPECT_NE(row(24).find("Alt:Menu"), std::string::npos) << screen();
  EXPECT_STREQ(g.frame.help_path, "A:\\VRC38T");
  help_path_item();
  EXPECT_EQ(text(33, 9, 9), "A:\\VRC38T");
  key(key_f(10));  // any other key: the editor again
  EXPECT_TRUE(shows("Drive & Path :"));
  tap_alt();
  EXPECT_NE(row(24).find("Arrows:Move  Enter:Select"), std::string::npos) << screen();
  EXPECT_STREQ(g.frame.help_path, "A:\\VRC38T");
}

}  // namespace
