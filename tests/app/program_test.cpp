// SPDX-License-Identifier: GPL-3.0-or-later
// The program as a whole on the headless host: start-up, start screen, main loop, shutdown.
#include <filesystem>
#include <string>
#include <vector>

#include "app/program.hpp"
#include "core/state.hpp"
#include "screen/keys.hpp"
#include "support/harness.hpp"

using namespace harness;

namespace {

// Runs program_main from its command line to its exit and checks what the user would see and what
// is left on disk. A test starts the program with Program::run, feeds it keys, and reads back the
// screen, the cursor, the tone and the global state g while the program waits for more input.
// Tests that go as far as the exit then read the settings file VRC38T.BK. Files and equipment
// settings have to be in place before run, because the program takes them in at start-up.
const std::string code = VRC38T_ACCESS_CODE;

struct Program : Fixture {
  // A member and not a local of run(): program_main holds pointers into these strings and is still
  // running when run() returns, so they must stay unchanged until it ends.
  std::vector<std::string> args;
  void run(std::vector<std::string> service_args = {}) {
    args = {"vrc38t"};
    for (auto& a : service_args) args.push_back(a);
    start([this] {
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      // The null that ends argv is not counted in argc: for {"memmap"} argc is 2 and argv has 3
      // entries.
      argv.push_back(nullptr);
      program_main(int(args.size()), argv.data());
    });
  }
  std::string bk() { return read_host_file(cwd_path() + "/VRC38T.BK"); }
  // Leaves through F3 and Ok.
  void leave() {
    key(key_f(3));
    ASSERT_NE(screen().find("Return to Dos !"), std::string::npos) << screen();
    key(KEY_ENTER);
    ASSERT_TRUE(finished());
  }
};

TEST_F(Program, StartScreenShowsItsTextsAtTheirPlaces) {
  run();
  ASSERT_FALSE(finished());
  EXPECT_EQ(text(22, 5, 34), "VRC-38T RADIO PROGRAMMING SOFTWARE");
  EXPECT_EQ(text(22, 7, 28), "    FOR HT-880U SERIES RADIO");
  EXPECT_EQ(text(22, 11, 22), "       VERSION    1.00");
  EXPECT_EQ(text(22, 12, 28), "       RELEASE    06/01/1999");
  EXPECT_EQ(text(22, 20, 29), "      Press any key to start.");
  // Columns 22 to 79 are 58 cells. Only that something stands there is checked, not the wording.
  EXPECT_NE(row(15).substr(22), std::string(58, ' '));  // the ownership notice
  EXPECT_NE(row(16).substr(22), std::string(58, ' '));
  // The full-screen double frame, all in the display back color of Black & White.
  EXPECT_EQ(uint8_t(ch(0, 0)), 0xC9);
  // These are the double-line characters of code page 437: the four corners, then one sample each
  // of the left side and the top edge.
  EXPECT_EQ(uint8_t(ch(79, 0)), 0xBB);
  EXPECT_EQ(uint8_t(ch(0, 24)), 0xC8);
  EXPECT_EQ(uint8_t(ch(79, 24)), 0xBC);
  EXPECT_EQ(uint8_t(ch(0, 12)), 0xBA);
  EXPECT_EQ(uint8_t(ch(40, 0)), 0xCD);
  for (int y = 0; y < 25; y++)
    for (int x = 0; x < 80; x++) ASSERT_EQ(attr(x, y), 0x0F) << x << "," << y;
  EXPECT_FALSE(cursor_visible());
  EXPECT_EQ(tone_hz(), 1000);
  EXPECT_STREQ(g.frame.about_line, "\xBA        VRC-38T  VERSION 1.00         \xBA");
}

TEST_F(Program, StartUpBuildsTheTuningItemTable) {
  run();
  // Compared by position, so the same seven values in another order fail.
  const uint16_t items[] = {0x3F7, 0x3F3, 0x3F0, 0x3F1, 0x3F2, 0x3F8, 0x3F9};
  for (int i = 0; i < 7; i++) EXPECT_EQ(g.test.tuning_items[i], items[i]) << i;
}

TEST_F(Program, AnyKeyOrAModifierTapLeadsToTheMainScreen) {
  struct Case {
    const char* what;
    std::function<void()> input;
  } cases[] = {
      {"a letter", [] { key(key_for_char('q')); }},
      {"Enter", [] { key(KEY_ENTER); }},
      {"Shift tap",
       [] {
         press(SHIFT_LEFT);
         release(SHIFT_LEFT);
       }},
      {"Alt tap", [] { tap_alt(); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // GoogleTest calls SetUp and TearDown once around the whole body; the extra pair in the loop
    // gives each case a fresh program.
    SetUp();
    run();
    c.input();
    ASSERT_FALSE(finished());
    // The start screen has its title in row 5, so its absence shows that screen is gone, and the
    // key help in row 24 shows the main screen has replaced it.
    EXPECT_EQ(row(5).find("VRC-38T"), std::string::npos) << screen();
    EXPECT_NE(row(24).find("Arrows:Move  Alt:Menu"), std::string::npos) << screen();
    TearDown();
  }
}

TEST_F(Program, F3AndOkEndsWithTheScreenClearedAndTheSettingsWritten) {
  run();
  key(KEY_ENTER);
  leave();
  // The final screen: every cell character 0 in light grey on black, the cursor at 0,0 in the
  // shape it had at start-up.
  for (int y = 0; y < 25; y++)
    for (int x = 0; x < 80; x++) {
      ASSERT_EQ(ch(x, y), 0) << x << "," << y;
      ASSERT_EQ(attr(x, y), 0x07) << x << "," << y;
    }
  EXPECT_EQ(cursor_x(), 0);
  EXPECT_EQ(cursor_y(), 0);
  EXPECT_TRUE(cursor_visible());
  EXPECT_EQ(tone_hz(), 664);
  // No settings file at start: Black & White, the colour defaults waiting in the table.
  std::string bk = this->bk();
  // The record as checked here: bytes 0 to 9 are the colours, byte 10 is 1 for Black & White and 0
  // for Color, and paths start at bytes 12 and 40.
  ASSERT_EQ(bk.size(), 80u);
  EXPECT_EQ(bk.substr(0, 10), "\x1F\x6F\x5F\x2F\x3F\x4E\x7F\x7F\x0E\x01");
  EXPECT_EQ(bk[10], 1);
  EXPECT_EQ(bk[11], 0);
  EXPECT_EQ(bk.substr(12, 14), "A:\\VRC38T\\DATA");
  EXPECT_EQ(bk.substr(40, 9), "A:\\VRC38T");
}

TEST_F(Program, CancelOrEscInTheExitConfirmationGoesOn) {
  run();
  key(KEY_ENTER);
  const std::string main_screen = screen();
  for (uint16_t k : {key_for_char('c'), KEY_ESC}) {
    key(key_f(3));
    ASSERT_NE(screen().find("Return to Dos !"), std::string::npos);
    key(k);
    ASSERT_FALSE(finished());
    // The whole screen is compared, so the closed box may leave no trace. The final leave() shows
    // that the question can still be asked and accepted afterwards.
    EXPECT_EQ(screen(), main_screen);
    EXPECT_EQ(g.frame.exit_flag, 0);
  }
  leave();
}

TEST_F(Program, StoredColoursAreUsedAndMonochromeForcesBlackAndWhite) {
  std::string rec(80, '\0');
  // Byte 0 is 0x1E where the default is 0x1F, so a run that ignored the file would show up.
  rec.replace(0, 10, "\x1E\x6F\x5F\x2F\x3F\x4E\x7F\x7F\x0E\x01");
  rec[10] = 0;  // Color
  rec.replace(12, 6, "A:\\DAT");
  rec.replace(40, 3, "A:\\");
  for (bool mono : {false, true}) {
    SCOPED_TRACE(mono);
    SetUp();
    set_equipment(equipment_word(mono, 2, 1));
    write_host_file(cwd_path() + "/VRC38T.BK", rec);
    run();
    EXPECT_EQ(attr(40, 12), mono ? 0x0F : 0x1E);  // the start screen in the display back color
    key(KEY_ENTER);
    leave();
    std::string bk = this->bk();
    ASSERT_EQ(bk.size(), 80u);
    // Monochrome equipment changes the stored Color flag from 0 to 1, while the ten colour bytes
    // are written back as they were read.
    EXPECT_EQ(bk[10], mono ? 1 : 0);
    EXPECT_EQ(bk.substr(0, 10), rec.substr(0, 10));
    EXPECT_EQ(bk.substr(12, 6), "A:\\DAT");
    TearDown();
  }
}

TEST_F(Program, ServiceModesNeedTheKeyFile) {
  // Words count by place and in either case: memmap only as the first word, fmake also as the
  // second. Without the key file neither has an effect.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool key_file;
    int memmap, fmake;
  } cases[] = {
      {"memmap with key file", {"memmap"}, true, 1, 0},
      {"memmap fmake with key file", {"MEMMAP", "fmake"}, true, 1, 1},
      {"fmake second with key file", {"x", "Fmake"}, true, 0, 1},
      {"memmap second", {"x", "memmap"}, true, 0, 0},
      {"memmap without key file", {"memmap"}, false, 0, 0},
      {"fmake without key file", {"fmake"}, false, 0, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (c.key_file) {
      // With no settings file the program looks for the key file in A:\VRC38T, so the directory is
      // made there.
      std::filesystem::create_directories(drive_path('A') + "/VRC38T");
      write_host_file(drive_path('A') + "/VRC38T/VRC38T.KDF", code);
    }
    run(c.args);
    ASSERT_FALSE(finished());
    EXPECT_EQ(g.frame.memmap_mode, c.memmap);
    EXPECT_EQ(g.frame.fmake_mode, c.fmake);
    // A service word that is not accepted neither stops the program nor makes it beep.
    EXPECT_EQ(beeps(), 0);
    TearDown();
  }
}

}  // namespace

namespace {

// The main loop hands the screen to the menu bar on an Alt tap and draws the main screen afresh
// when the menus close.
TEST_F(Program, MenuBarOpensOnAnAltTapAndTheMainScreenComesBack) {
  run();
  key(KEY_ENTER);
  const std::string main_screen = screen();
  tap_alt();
  ASSERT_FALSE(finished());
  EXPECT_NE(screen(), main_screen);
  EXPECT_NE(row(24).find("Arrows:Move  Enter:Select"), std::string::npos) << screen();
  key(KEY_ESC);
  EXPECT_EQ(screen(), main_screen);
  leave();
}

TEST_F(Program, GoToDosFromTheFileMenuComesBackToARedrawnMainScreen) {
  run();
  key(KEY_ENTER);
  const std::string main_screen = screen();
  tap_alt();
  key(key_for_char('g'));
  ASSERT_FALSE(finished());
  EXPECT_EQ(shell_runs(), 1);
  // Nothing of the shell run may remain: text, colour and hidden cursor are as before it.
  EXPECT_EQ(screen(), main_screen);
  EXPECT_EQ(attr(40, 12), 0x0F);
  EXPECT_FALSE(cursor_visible());
  leave();
}

TEST_F(Program, CancelOfF3InsideAPullDownLeavesItAsItWas) {
  run();
  key(KEY_ENTER);
  tap_alt();
  key(KEY_DOWN);
  // Taken after Down, so the comparison below covers the menu in the state that key left it in.
  const std::string menu = screen();
  key(key_f(3));
  ASSERT_NE(screen().find("Return to Dos !"), std::string::npos) << screen();
  key(key_for_char('c'));
  EXPECT_EQ(screen(), menu);
  key(KEY_ESC);
  leave();
}

TEST_F(Program, ExitFromTheFileMenuEndsTheProgram) {
  run();
  key(KEY_ENTER);
  tap_alt();
  key(key_for_char('x'));
  ASSERT_NE(screen().find("Return to Dos !"), std::string::npos) << screen();
  // leave() would press F3 first; here the menu letter has already opened the box, so Enter alone
  // confirms.
  key(KEY_ENTER);
  EXPECT_TRUE(finished());
  // This way out writes the full settings record too, as F3 does.
  EXPECT_EQ(bk().size(), 80u);
}

}  // namespace
