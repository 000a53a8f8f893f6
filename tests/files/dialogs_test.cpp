// SPDX-License-Identifier: GPL-3.0-or-later
// The file dialogs driven with keys: Load, Delete, Save (F4) and Save As.
#include <cstring>
#include <string>

#include "files/file_dialogs.hpp"
#include "files/files_fixture.hpp"
#include "host/files.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"

using namespace harness;

namespace {

// Drives the four file dialogs through injected keys and checks what the user sees, what lands on
// the emulated drive and which command is left behind. A test puts files in the data directory,
// may mark the edit data with a numbered fill, then starts a menu item; the dialog stops whenever
// it waits for a key, so screen checks sit between key presses. Everything shares the global state
// g, where the file name, data path and last command live. The item must be started before any key
// is sent, and the closing check comes once the dialogs have been left.
struct Dialogs : FilesFixture {
  // As the File menu runs its items; an item chosen by its letter with Load selected finds the
  // Load topic, under which the Ok/Cancel dialog starts on Ok.
  void run(void (*item)()) {
    g.screen.command = CMD_ENTER;  // the key that chose the item
    g.screen.menu_path = 10;
    g.screen.help_topic = 3;
    start(item);
  }
  // The final command tells how the dialogs ended: CMD_ESC after a completed operation or Esc,
  // CMD_ALT_TAP after Alt in the path input, otherwise the key that answered the last question. A
  // held layer would mean a window was not released. The ASSERT returns from this helper only, so
  // the calling test goes on after a failure here.
  void expect_closed(int command) {
    ASSERT_TRUE(finished()) << screen();
    EXPECT_EQ(g.screen.command, command);
    for (int n = 0; n < LAYER_COUNT; n++) EXPECT_FALSE(layer_held(n)) << "layer " << n;
  }
  std::string list_name(int line) { return text(59, 9 + line, 12); }
  // Looks at the attribute of a single cell, so x, y must lie inside the item meant. The colour
  // comes from the setup, not from a constant.
  bool highlighted(int x, int y) { return attr(x, y) == g.setup.attr[COLOUR_HIGHLIGHT]; }
};

TEST_F(Dialogs, LoadFromTheList) {
  put("RADIO1.DAT", data_file(5));
  // Stored second and in lower case, yet expected first and in capitals: the list shows names
  // sorted and upper-cased.
  put("other.dat", data_file(6));
  fill_edit(9);
  run(file_load);
  EXPECT_EQ(text(13, 3, 53), "\xC9" + std::string(51, '\xCD') + "\xBB") << screen();
  EXPECT_EQ(text(13, 5, 53), "\xBA    Drive & Path : A:\\VRC38T\\DATA" + std::string(18, ' ') + "\xBA");
  EXPECT_EQ(text(13, 7, 53), "\xC8" + std::string(51, '\xCD') + "\xBC");
  EXPECT_NE(row(24).find("Enter:Input  Alt:Abort  Esc:Main"), std::string::npos);
  key(KEY_ENTER);
  EXPECT_EQ(list_name(0), "OTHER.DAT   ");
  EXPECT_EQ(list_name(1), "RADIO1.DAT  ");
  EXPECT_TRUE(highlighted(59, 9));
  key(KEY_DOWN);
  EXPECT_TRUE(highlighted(59, 10));
  EXPECT_FALSE(highlighted(59, 9));
  key(KEY_ENTER);
  EXPECT_TRUE(shows("Load file name : RADIO1.DAT")) << screen();
  EXPECT_TRUE(highlighted(33, 12));  // Ok
  key(KEY_ENTER);
  expect_closed(CMD_ESC);
  EXPECT_TRUE(edit_is(5));
  EXPECT_EQ(g.model.new_data, 1);
  EXPECT_STREQ(g.frame.data_file, "RADIO1.DAT");
}

TEST_F(Dialogs, LoadOfAForeignFileBringsTheListBack) {
  // 1074 bytes is the exact size of a data file, so the refusal can only come from the content,
  // not from the length.
  put("RADIO1.DAT", std::string(1074, 'x'));
  fill_edit(9);
  run(file_load);
  // The three Enters accept the path, pick the first file and take Ok.
  keys({KEY_ENTER, KEY_ENTER, KEY_ENTER});
  EXPECT_TRUE(shows("This file is other data file.")) << screen();
  key(KEY_ENTER);
  EXPECT_EQ(list_name(0), "RADIO1.DAT  ") << screen();
  EXPECT_FALSE(shows("other data file"));
  EXPECT_TRUE(edit_is(9));
  EXPECT_STREQ(g.frame.data_file, "VRC38T.DAT");
  key(KEY_ESC);
  expect_closed(CMD_ESC);
}

TEST_F(Dialogs, DeletingTheOnlyFileClosesTheDialogs) {
  put("RADIO1.DAT", data_file(1));
  run(file_delete);
  keys({KEY_ENTER, KEY_ENTER});
  EXPECT_TRUE(shows("Delete file name : RADIO1.DAT")) << screen();
  EXPECT_TRUE(highlighted(43, 12));  // Cancel first
  // The letter picks Ok directly, although the highlight is on Cancel; Enter here would keep the
  // file.
  key(key_for_char('o'));
  expect_closed(CMD_ESC);
  EXPECT_FALSE(host_file_exists(data_dir + "/RADIO1.DAT"));
}

TEST_F(Dialogs, DeletingOneOfSeveralShowsTheListWithoutIt) {
  put("A.DAT", data_file(1));
  put("B.DAT", data_file(2));
  put("C.DAT", data_file(3));
  run(file_delete);
  keys({KEY_ENTER, KEY_DOWN, KEY_ENTER});
  EXPECT_TRUE(shows("Delete file name : B.DAT")) << screen();
  key(key_for_char('o'));
  ASSERT_FALSE(finished());
  EXPECT_EQ(list_name(0), "A.DAT       ") << screen();
  EXPECT_EQ(list_name(1), "C.DAT       ");
  // Two files remain, so the third line must be blank; a leftover C.DAT here would mean the old
  // list was not cleared.
  EXPECT_EQ(list_name(2), "            ");
  EXPECT_TRUE(highlighted(59, 9));  // at the top again
  EXPECT_FALSE(host_file_exists(data_dir + "/B.DAT"));
  // Cancel keeps the file and the list.
  keys({KEY_ENTER, KEY_ENTER});
  EXPECT_EQ(list_name(1), "C.DAT       ") << screen();
  EXPECT_TRUE(host_file_exists(data_dir + "/A.DAT"));
  key(KEY_ESC);
  expect_closed(CMD_ESC);
}

TEST_F(Dialogs, EmptyDirectorySaysFileNotFoundAndGoesBackToThePath) {
  run(file_load);
  key(KEY_ENTER);
  EXPECT_TRUE(shows("File not found. Press any key.")) << screen();
  key(KEY_ENTER);
  EXPECT_NE(row(5).find("Drive & Path : A:\\VRC38T\\DATA"), std::string::npos) << screen();
  EXPECT_FALSE(shows("File not found"));
  tap_alt();
  expect_closed(CMD_ALT_TAP);
}

TEST_F(Dialogs, AltGoesBackOneLevelAndRestoresTheScreen) {
  put("A.DAT", data_file(1));
  // Taken before the item starts, so that the last check can compare the whole screen after both
  // levels have closed.
  std::string before = screen();
  run(file_load);
  key(KEY_ENTER);
  EXPECT_EQ(list_name(0), "A.DAT       ");
  tap_alt();  // the list closes, the path input again
  EXPECT_FALSE(shows("Directory")) << screen();
  EXPECT_TRUE(shows("Drive & Path"));
  tap_alt();
  expect_closed(CMD_ALT_TAP);
  EXPECT_EQ(screen(), before);
}

TEST_F(Dialogs, TypedDriveLetterBecomesTheRootAndListsIt) {
  write_host_file(drive_path('A') + "/ROOT.DAT", data_file(4));
  run(file_load);
  // A:\VRC38T\DATA has 14 characters, so 14 Dels empty the field before the new path is typed.
  for (int i = 0; i < 14; i++) key(KEY_DEL);
  type("a:");
  key(KEY_ENTER);
  EXPECT_STREQ(g.frame.data_path, "A:\\");
  EXPECT_EQ(list_name(0), "ROOT.DAT    ") << screen();
  keys({KEY_ENTER, KEY_ENTER});
  expect_closed(CMD_ESC);
  EXPECT_TRUE(edit_is(4));
}

TEST_F(Dialogs, WrongPathIsRefusedAndTheDataPathKept) {
  run(file_load);
  for (int i = 0; i < 14; i++) key(KEY_DEL);
  type("A:\\NOPE");
  key(KEY_ENTER);
  EXPECT_TRUE(shows("Drive or Path not found.")) << screen();
  key(KEY_ENTER);
  EXPECT_NE(row(5).find("A:\\NOPE"), std::string::npos) << screen();
  // The refused text stays in the input for correction, but the data path changes only once a path
  // has been accepted.
  EXPECT_STREQ(g.frame.data_path, "A:\\VRC38T\\DATA");
  key(KEY_ESC);
  expect_closed(CMD_ESC);
}

TEST_F(Dialogs, SaveWithAPathThatIsGone) {
  std::strcpy(g.frame.data_path, "A:\\GONE");
  run(file_save);
  EXPECT_TRUE(shows("Drive or Path not found.")) << screen();
  EXPECT_TRUE(shows("[ A:\\GONE"));
  key(KEY_ENTER);
  expect_closed(CMD_ENTER);
  // A save must not create the missing directory.
  EXPECT_FALSE(host_file_exists(drive_path('A') + "/GONE"));
  EXPECT_STREQ(g.frame.data_file, "VRC38T.DAT");
}

TEST_F(Dialogs, SaveOverAnExistingFileWarnsWithCancelFirst) {
  put("VRC38T.DAT", data_file(1));
  fill_edit(2);
  run(file_save);
  EXPECT_TRUE(shows("Warning over write !!")) << screen();
  EXPECT_TRUE(shows("Save file name : VRC38T.DAT"));
  EXPECT_EQ(beeps(), 2);
  // The warning adds a line, so the buttons are on row 13 here, against row 12 in the plain
  // confirmation.
  EXPECT_TRUE(highlighted(43, 13));  // Cancel
  EXPECT_FALSE(highlighted(33, 13));
  key(KEY_ENTER);
  expect_closed(CMD_ENTER);
  EXPECT_EQ(get("VRC38T.DAT"), data_file(1));
  // Ok replaces it.
  run(file_save);
  // The edit data still holds fill 2 from above, since the cancelled save left it alone; the file
  // must now match it.
  key(key_for_char('o'));
  expect_closed(CMD_ESC);
  EXPECT_EQ(get("VRC38T.DAT"), data_file(2));
}

TEST_F(Dialogs, SaveOfANewFileAsksWithOkFirst) {
  fill_edit(2);
  std::strcpy(g.frame.data_file, "RADIO7");  // normalised to RADIO7.DAT
  run(file_save);
  EXPECT_TRUE(shows("Save file name : RADIO7.DAT")) << screen();
  EXPECT_FALSE(shows("Warning"));
  EXPECT_TRUE(highlighted(33, 12));  // Ok
  key(KEY_ENTER);
  expect_closed(CMD_ESC);
  EXPECT_EQ(get("RADIO7.DAT"), data_file(2));
  EXPECT_STREQ(g.frame.data_file, "RADIO7.DAT");
}

TEST_F(Dialogs, SaveOnAFullDiskKeepsTheOldFile) {
  put("VRC38T.DAT", data_file(1));
  fill_edit(2);
  inject_file_error(ENOSPC);  // the drive reports no free bytes, and the write fails
  run(file_save);
  EXPECT_TRUE(shows("Warning over write !!")) << screen();  // over a file: no free-space check
  key(key_for_char('o'));
  EXPECT_TRUE(shows("Disk Full. Press any key.")) << screen();
  key(KEY_ENTER);
  // The command is still the O that chose Ok: the failed save did not set CMD_ESC, and the Enter
  // that dismissed the message did not replace it.
  expect_closed(CMD_KEY_O);
  EXPECT_EQ(get("VRC38T.DAT"), data_file(1));
}

TEST_F(Dialogs, SaveOfANewFileNeedsFreeSpace) {
  inject_file_error(ENOSPC);  // the drive reports no free bytes
  run(file_save);
  // With no file of that name, the free-space check comes before the confirmation, so the message
  // is up without a key being pressed.
  EXPECT_TRUE(shows("Disk Full. Press any key.")) << screen();
  key(KEY_ENTER);
  expect_closed(CMD_ENTER);
  EXPECT_FALSE(host_file_exists(data_dir + "/VRC38T.DAT"));
  inject_file_error(0);
}

TEST_F(Dialogs, SaveAsTypedName) {
  fill_edit(3);
  run(file_save_as);
  key(KEY_ENTER);
  EXPECT_EQ(text(27, 6, 34), "\xC9" + std::string(32, '\xCD') + "\xBB") << screen();
  // The name starts at column 48: 27 for the box edge, plus 1 for the border, 3 spaces and the 17
  // characters of the label. Later tests read the field there.
  EXPECT_EQ(text(27, 8, 34), "\xBA   Save file name : VRC38T      \xBA");
  EXPECT_EQ(text(27, 10, 34), "\xC8" + std::string(32, '\xCD') + "\xBC");
  EXPECT_NE(row(24).find("Enter:Input  F9:Directory  Alt:Abort  Esc:Main"), std::string::npos);
  // Typing replaces the offered name instead of adding to it.
  type("radio2");
  key(KEY_ENTER);
  EXPECT_TRUE(shows("Save file name : RADIO2.DAT")) << screen();
  key(KEY_ENTER);
  expect_closed(CMD_ESC);
  EXPECT_EQ(get("RADIO2.DAT"), data_file(3));
  EXPECT_STREQ(g.frame.data_file, "RADIO2.DAT");
}

TEST_F(Dialogs, SaveAsEmptyNameAndCancel) {
  run(file_save_as);
  key(KEY_ENTER);
  // Six Dels empty the offered VRC38T.
  for (int i = 0; i < 6; i++) key(KEY_DEL);
  key(KEY_ENTER);
  EXPECT_TRUE(shows("Bad file name. Press any key.")) << screen();
  key(KEY_ENTER);
  EXPECT_EQ(text(48, 8, 8), "VRC38T  ") << screen();  // the name starts again
  type("x");
  key(KEY_ENTER);
  EXPECT_TRUE(shows("Save file name : X.DAT")) << screen();
  key(key_for_char('c'));  // Cancel: the input again, from the current name
  EXPECT_EQ(text(48, 8, 8), "VRC38T  ") << screen();
  tap_alt();  // back to the path input
  EXPECT_TRUE(shows("Drive & Path")) << screen();
  EXPECT_FALSE(shows("Save file name"));
  key(KEY_ESC);
  expect_closed(CMD_ESC);
  EXPECT_FALSE(host_file_exists(data_dir + "/X.DAT"));
}

TEST_F(Dialogs, SaveAsPickedFromTheDirectory) {
  put("OLD.DAT", data_file(1));
  fill_edit(2);
  run(file_save_as);
  keys({KEY_ENTER, key_f(9)});
  EXPECT_EQ(list_name(0), "OLD.DAT     ") << screen();
  EXPECT_NE(row(24).find("Enter:Select  Alt:Abort  Esc:Main"), std::string::npos);
  key(KEY_ENTER);
  // Picking only fills the input with the name less its extension; a further Enter is needed
  // before the over-write question appears.
  EXPECT_EQ(text(48, 8, 8), "OLD     ") << screen();
  key(KEY_ENTER);
  EXPECT_TRUE(shows("Warning over write !!")) << screen();
  key(key_for_char('o'));
  expect_closed(CMD_ESC);
  EXPECT_EQ(get("OLD.DAT"), data_file(2));
  EXPECT_STREQ(g.frame.data_file, "OLD.DAT");
}

// Esc in the list leaves all the dialogs, while Alt, or having nothing to list, returns to the
// name input with the typed name intact.
TEST_F(Dialogs, SaveAsDirectoryLeftWithoutAPick) {
  struct Case {
    const char* what;
    bool file;    // a data file to list; without one the list does not open
    bool alt;     // the list is left with Alt, else with Esc
    bool closes;  // the dialogs close, else the input goes on with the typed name
  } cases[] = {
      {"Esc", true, false, true},
      {"Alt", true, true, false},
      {"no data file", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh fixture for each case: an OLD.DAT left from an earlier one would open the list in
    // the case that needs an empty directory.
    SetUp();
    if (c.file) put("OLD.DAT", data_file(1));
    run(file_save_as);
    key(KEY_ENTER);
    type("mine");
    key(key_f(9));
    if (!c.file) {
      EXPECT_TRUE(shows("File not found. Press any key.")) << screen();
      key(KEY_ENTER);
    } else {
      EXPECT_EQ(list_name(0), "OLD.DAT     ") << screen();
      if (c.alt)
        tap_alt();
      else
        key(KEY_ESC);
    }
    if (!c.closes) {
      EXPECT_NE(text(57, 7, 18), "\xBA    Directory   \xBA") << screen();  // the list is gone
      EXPECT_EQ(text(48, 8, 8), "MINE    ") << screen();
      key(KEY_ESC);
    }
    expect_closed(CMD_ESC);
    EXPECT_STREQ(g.frame.data_file, "VRC38T.DAT");
    EXPECT_FALSE(host_file_exists(data_dir + "/MINE.DAT"));
    TearDown();
  }
}

TEST_F(Dialogs, EscInTheConfirmationDoesNothingAndCloses) {
  put("A.DAT", data_file(1));
  fill_edit(9);
  run(file_load);
  // The keys accept the path, pick A.DAT and then leave the Ok/Cancel question. Ok is highlighted
  // at that point, so the unchanged edit data shows that Esc does not take the highlighted answer.
  keys({KEY_ENTER, KEY_ENTER, KEY_ESC});
  expect_closed(CMD_ESC);
  EXPECT_TRUE(edit_is(9));
}

}  // namespace
