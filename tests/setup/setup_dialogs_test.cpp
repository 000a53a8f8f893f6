// SPDX-License-Identifier: GPL-3.0-or-later
// The Setup menu's dialogs, run in the whole program from the menu bar: the COM port and the display
// colours with their preview over the main screen.
#include <string>
#include <vector>

#include "app/program.hpp"
#include "core/state.hpp"
#include "menus/pulldowns.hpp"
#include "screen/keys.hpp"
#include "setup/colours.hpp"
#include "support/harness.hpp"

using namespace harness;

namespace {

const std::string defaults = "\x1F\x6F\x5F\x2F\x3F\x4E\x7F\x7F\x0E\x01";
// A blank cell of the main screen (in the display back color) that no dialog covers.
constexpr int MAIN_X = 40, MAIN_Y = 22;

struct SetupDialogs : Fixture {
  std::vector<std::string> args{"vrc38t"};

  // The program on its main screen, the menu bar to open on the Setup pull-down.
  void run() {
    g.menus.current = MENU_SETUP;
    start([this] {
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      program_main(int(args.size()), argv.data());
    });
    key(KEY_ENTER);
    ASSERT_NE(row(24).find("Alt:Menu"), std::string::npos) << screen();
  }
  // Alt, then the Setup item with the hot letter.
  void setup_item(char letter) {
    tap_alt();
    ASSERT_NE(row(3).find("Display color"), std::string::npos) << screen();
    key(key_for_char(letter));
  }
  // Setup, Display color, Color: the colour dialog.
  void open_colour_dialog() {
    setup_item('d');
    ASSERT_NE(screen().find("Display Color Mode"), std::string::npos) << screen();
    key(key_for_char('c'));
    ASSERT_NE(screen().find("Setup Display Color"), std::string::npos) << screen();
  }
  bool shows(const char* text) { return screen().find(text) != std::string::npos; }
  std::string table() { return std::string(reinterpret_cast<char*>(g.setup.colour_table), COLOUR_SLOTS); }
  // The colour dialog's line of a role: the name of its background and the colours it is drawn in.
  std::string sample_name(int role) { return text(55, 7 + role, 9); }
  uint8_t sample_attr(int role) { return attr(55, 7 + role); }
  bool selected(int role) { return attr(27, 7 + role) == g.setup.attr[COLOUR_HIGHLIGHT]; }
  std::string bk() { return read_host_file(cwd_path() + "/VRC38T.BK"); }
};

TEST_F(SetupDialogs, TheColourDialogShowsItsRolesEachInItsOwnColours) {
  run();
  open_colour_dialog();
  EXPECT_EQ(text(24, 5, 42), "\xBA          Setup Display Color           \xBA");
  EXPECT_EQ(text(24, 6, 42), "\xC7" + std::string(40, '\xC4') + "\xB6");
  EXPECT_EQ(text(24, 7, 42), "\xBA  Display back color        : Blue      \xBA");
  EXPECT_EQ(text(24, 11, 42), "\xBA  windows Menu color        : Cyan      \xBA");
  EXPECT_EQ(text(24, 14, 42), "\xBA  Help window color         : Lightgray \xBA");
  EXPECT_EQ(text(24, 15, 1), "\xC8");
  const char* names[] = {"Blue     ", "Brown    ", "Magenta  ", "Green    ",
                         "Cyan     ", "Red      ", "Lightgray", "Lightgray"};
  for (int role = 0; role < 8; role++) {
    EXPECT_EQ(sample_name(role), names[role]) << role;
    EXPECT_EQ(sample_attr(role), uint8_t(defaults[size_t(role)])) << role;
  }
  // The hot letters in the hot-key letter color on the windows color, row 0 under the bar.
  EXPECT_EQ(attr(27, 8), 0x7E);
  EXPECT_EQ(attr(35, 11), 0x7E);
  EXPECT_EQ(attr(28, 11), 0x7F);
  EXPECT_TRUE(selected(0));
  EXPECT_EQ(attr(51, 7), 0x5F);  // the bar is 25 cells
  EXPECT_EQ(attr(52, 7), 0x7F);
  EXPECT_NE(row(24).find("\x18,\x19:Move  Space,F2:Select  F10:Default  Alt:Abort  Esc:Main"),
            std::string::npos);
  EXPECT_EQ(g.screen.menu_path, 1410);
  EXPECT_EQ(g.screen.help_topic, 41);
  // Over the main screen in the colours, the Setup menu and the Color / Black & White choice.
  EXPECT_EQ(attr(MAIN_X, MAIN_Y), 0x1F);
  EXPECT_EQ(attr(MAIN_X, 24), 0x2F);
  EXPECT_EQ(text(28, 3, 22), "\xB3 Display color      \xB3");
  EXPECT_EQ(attr(30, 3), 0x5F);
  EXPECT_EQ(text(20, 8, 4), "\xBA   ");  // the choice's left edge, beside the colour dialog
  EXPECT_EQ(attr(21, 8), 0x7F);
  EXPECT_EQ(g.setup.colour_mode, COLOUR_MODE_COLOR);
}

TEST_F(SetupDialogs, RowsAreChosenByArrowsEnterAndHotLetters) {
  run();
  open_colour_dialog();
  struct {
    uint16_t key;
    int role;
  } steps[] = {
      {KEY_UP, 7},
      {KEY_DOWN, 0},
      {KEY_ENTER, 1},
      {key_for_char('m'), 4},
      {key_for_char('S'), 3},
      {key_for_char('w'), 6},
      {key_for_char('g'), 5},
      {key_for_char('h'), 7},
      {KEY_DOWN, 0},
      {key_for_char('f'), 2},
      {key_for_char('i'), 1},
      {key_for_char('x'), 1},
  };
  for (const auto& s : steps) {
    key(s.key);
    for (int role = 0; role < 8; role++) EXPECT_EQ(selected(role), role == s.role) << s.role << screen();
    EXPECT_EQ(g.screen.help_topic, 41 + s.role);
  }
}

TEST_F(SetupDialogs, F2EightTimesBringsTheBackgroundRoundAndTheForegroundStays) {
  run();
  open_colour_dialog();
  const char* names[] = {"Green    ", "Cyan     ", "Red      ", "Magenta  ",
                         "Brown    ", "Lightgray", "Black    ", "Blue     "};
  for (int i = 0; i < 8; i++) {
    key(key_f(2));
    uint8_t want = uint8_t(((2 + i) % 8) << 4 | 0x0F);
    EXPECT_EQ(sample_name(0), names[i]) << i;
    EXPECT_EQ(sample_attr(0), want) << i;
    EXPECT_EQ(attr(MAIN_X, MAIN_Y), want) << i;  // the main screen behind, at once
  }
  EXPECT_EQ(table(), defaults);
  // Space is F2 too; another role leaves the display back color alone.
  key(key_for_char('g'));
  key(KEY_SPACE);
  EXPECT_EQ(sample_attr(5), 0x5E);
  EXPECT_EQ(g.setup.warning_attr, 0x5E);
  EXPECT_EQ(attr(MAIN_X, MAIN_Y), 0x1F);
}

TEST_F(SetupDialogs, ShiftF2OnBlackGivesLightGrayAndTabWrapsTheForeground) {
  run();
  open_colour_dialog();
  key(key_for_char('h'));
  key(key_f(2));  // light gray wraps to black
  EXPECT_EQ(sample_name(7), "Black    ");
  EXPECT_EQ(sample_attr(7), 0x0F);
  key(key_shift_f(2));
  EXPECT_EQ(sample_name(7), "Lightgray");
  EXPECT_EQ(sample_attr(7), 0x7F);
  // Tab on foreground 15 gives 0 and Shift+Tab on 0 gives 15, the background kept.
  key(KEY_TAB);
  EXPECT_EQ(sample_attr(7), 0x70);
  key(KEY_BACKTAB);
  EXPECT_EQ(sample_attr(7), 0x7F);
  key(KEY_BACKTAB);
  EXPECT_EQ(sample_attr(7), 0x7E);
  // A blinking attribute from the settings file: F2 clears bit 7, Tab keeps it.
  g.setup.colour_table[COLOUR_HELP] = 0xFF;
  key(KEY_TAB);
  EXPECT_EQ(sample_attr(7), 0xF0);
  key(key_f(2));
  EXPECT_EQ(sample_attr(7), 0x00);
}

TEST_F(SetupDialogs, AltF7ToF10ChangeTheHotLetterAndShadowColoursAndF10RestoresAllTen) {
  run();
  open_colour_dialog();
  key(key_alt_f(7));  // hot-key letter color 0x0E -> 0x0F: on white the letter turns green
  EXPECT_EQ(g.setup.colour_table[COLOUR_HOTKEY], 0x0F);
  EXPECT_EQ(attr(27, 8), 0x72);
  key(key_alt_f(8));  // + 0x10
  EXPECT_EQ(g.setup.colour_table[COLOUR_HOTKEY], 0x1F);
  EXPECT_EQ(attr(27, 8), 0x72);
  key(key_alt_f(9));  // window shadow color 0x01 -> 0x02, on the cells right of the dialog
  EXPECT_EQ(attr(66, 10), 0x02);
  key(key_alt_f(10));
  EXPECT_EQ(attr(66, 10), 0x12);
  EXPECT_EQ(attr(30, 16), 0x12);  // and below it
  // Every labelled role too, then F10.
  for (char letter : {'d', 'i', 'f', 's', 'm', 'g', 'w', 'h'}) {
    key(key_for_char(letter));
    key(key_f(2));
    key(KEY_TAB);
  }
  for (int slot = 0; slot < COLOUR_SLOTS; slot++)
    EXPECT_NE(g.setup.colour_table[slot], uint8_t(defaults[size_t(slot)])) << slot;
  key(key_f(10));
  EXPECT_EQ(table(), defaults);
  for (int role = 0; role < 8; role++) EXPECT_EQ(sample_attr(role), uint8_t(defaults[size_t(role)])) << role;
  EXPECT_EQ(attr(27, 8), 0x7E);
  EXPECT_EQ(attr(66, 10), 0x01);
  EXPECT_EQ(attr(MAIN_X, MAIN_Y), 0x1F);
}

// Esc and an Alt tap both keep what was changed: Esc goes to the main screen, now drawn in the
// new colours; Alt back to the Color / Black & White choice.
TEST_F(SetupDialogs, LeavingTheColourDialogKeepsTheChanges) {
  run();
  open_colour_dialog();
  key(key_f(2));
  tap_alt();
  EXPECT_TRUE(shows("Display Color Mode")) << screen();
  EXPECT_FALSE(shows("Setup Display Color"));
  EXPECT_EQ(g.setup.colour_table[COLOUR_BACK], 0x2F);
  EXPECT_EQ(attr(MAIN_X, MAIN_Y), 0x2F);
  key(KEY_ENTER);  // Color again
  EXPECT_EQ(sample_name(0), "Green    ");
  key(key_for_char('s'));
  key(key_f(2));
  key(KEY_ESC);
  ASSERT_NE(row(24).find("Alt:Menu"), std::string::npos) << screen();
  EXPECT_EQ(attr(MAIN_X, MAIN_Y), 0x2F);
  EXPECT_EQ(attr(MAIN_X, 24), 0x3F);
  EXPECT_EQ(attr(2, 0), 0x3F);
  EXPECT_EQ(g.setup.colour_table[COLOUR_BORDER], 0x3F);
  EXPECT_EQ(g.setup.colour_mode, COLOUR_MODE_COLOR);
}

TEST_F(SetupDialogs, BlackAndWhiteLeavesTheTableSoColorShowsTheOldColoursAgain) {
  run();
  open_colour_dialog();
  key(key_f(2));
  key(KEY_ESC);
  setup_item('d');
  EXPECT_EQ(attr(25, 8), 0x5F);  // the highlight starts on the mode in use: Color
  key(key_for_char('b'));
  ASSERT_NE(row(24).find("Alt:Menu"), std::string::npos) << screen();
  EXPECT_EQ(g.setup.colour_mode, COLOUR_MODE_BLACK_WHITE);
  EXPECT_EQ(attr(MAIN_X, MAIN_Y), 0x0F);
  EXPECT_EQ(attr(MAIN_X, 24), 0x70);
  EXPECT_EQ(g.setup.colour_table[COLOUR_BACK], 0x2F);
  setup_item('d');
  EXPECT_EQ(attr(37, 8), 0x70);  // " Black & White " highlighted in Black & White
  EXPECT_EQ(g.screen.menu_path, 141);
  EXPECT_EQ(g.screen.help_topic, 40);
  key(KEY_LEFT);
  EXPECT_EQ(g.screen.menu_path, 1410);
  EXPECT_EQ(g.screen.help_topic, 1000);
  key(KEY_ENTER);
  EXPECT_EQ(sample_name(0), "Green    ");
  EXPECT_EQ(attr(MAIN_X, MAIN_Y), 0x2F);
  key(KEY_ESC);
  EXPECT_EQ(attr(MAIN_X, MAIN_Y), 0x2F);
}

TEST_F(SetupDialogs, TheColourModeChoiceLeftWithEscOrAltChangesNothing) {
  run();
  for (uint16_t k : {KEY_ESC, uint16_t(0)}) {
    setup_item('d');
    EXPECT_EQ(text(20, 6, 36), "\xBA        Display Color Mode        \xBA");
    EXPECT_EQ(text(20, 8, 36), "\xBA   [ Color ]   [ Black & White ]  \xBA");
    EXPECT_EQ(attr(37, 8), 0x70);  // Black & White, the mode without a settings file
    key(key_f(2));
    EXPECT_EQ(attr(25, 8), 0x70);
    EXPECT_EQ(attr(37, 8), 0x0F);
    if (k) {
      key(k);
      EXPECT_NE(row(24).find("Alt:Menu"), std::string::npos) << screen();
    } else {
      tap_alt();
      EXPECT_NE(row(24).find("Arrows:Move  Enter:Select"), std::string::npos) << screen();
      EXPECT_EQ(attr(30, 3), 0x70);  // the Setup menu, on Display color
      key(KEY_ESC);
    }
    EXPECT_EQ(g.setup.colour_mode, COLOUR_MODE_BLACK_WHITE);
    EXPECT_EQ(attr(MAIN_X, MAIN_Y), 0x0F);
  }
}

TEST_F(SetupDialogs, AMonochromeDisplayRefusesColour) {
  set_equipment(equipment_word(true, 2, 1));
  run();
  setup_item('d');
  EXPECT_EQ(beeps(), 2);
  EXPECT_EQ(text(20, 8, 1), "\xC9");
  EXPECT_EQ(text(20, 14, 1), "\xC8");
  EXPECT_NE(row(9).find("Error !"), std::string::npos) << screen();
  EXPECT_NE(row(10).find("Can not setup color."), std::string::npos);
  EXPECT_NE(row(11).find("This display is monochrome CRT."), std::string::npos);
  EXPECT_NE(row(13).find("Press any key."), std::string::npos);
  EXPECT_FALSE(shows("Display Color Mode"));
  key(key_for_char('c'));
  EXPECT_NE(row(24).find("Alt:Menu"), std::string::npos) << screen();
  EXPECT_EQ(g.setup.colour_mode, COLOUR_MODE_BLACK_WHITE);
  EXPECT_EQ(attr(MAIN_X, MAIN_Y), 0x0F);
}

TEST_F(SetupDialogs, TheChangedColoursGoIntoTheSettingsFileAtExit) {
  run();
  open_colour_dialog();
  key(key_f(2));
  key(KEY_ESC);
  key(key_f(3));
  key(KEY_ENTER);
  ASSERT_TRUE(finished());
  std::string bk = this->bk();
  ASSERT_EQ(bk.size(), 80u);
  EXPECT_EQ(bk.substr(0, 10), "\x2F\x6F\x5F\x2F\x3F\x4E\x7F\x7F\x0E\x01");
  EXPECT_EQ(bk[10], 0);
}

TEST_F(SetupDialogs, ThePortDialogChoosesTheComPort) {
  run();
  setup_item('c');
  EXPECT_EQ(text(30, 4, 1), "\xC9");
  EXPECT_EQ(text(30, 6, 35), "\xBA    Setup Communication Port     \xBA");
  EXPECT_EQ(text(30, 8, 35), "\xBA      [ COM1 ]    [ COM2 ]       \xBA");
  EXPECT_EQ(text(30, 9, 1), "\xC8");
  EXPECT_NE(row(24).find("<-,->,Space,F2:Move  Enter:Select  Alt:Abort  Esc:Main"), std::string::npos);
  EXPECT_EQ(g.screen.menu_path, 14);
  EXPECT_EQ(g.screen.help_topic, 39);
  auto on = [](int port) {
    int x = port == 1 ? 38 : 50;
    return attr(x, 8) == 0x70 && attr(x + 5, 8) == 0x70 && attr(x - 1, 8) == 0x0F && attr(x + 6, 8) == 0x0F;
  };
  EXPECT_TRUE(on(1));
  EXPECT_EQ(attr(54, 8), 0x02);  // the digits in the hot-key letter color
  for (uint16_t k : {KEY_RIGHT, KEY_LEFT, key_f(2), key_shift_f(2), KEY_SPACE}) {
    bool was_com1 = on(1);
    key(k);
    EXPECT_EQ(on(1), !was_com1);
    EXPECT_EQ(on(2), was_com1);
  }
  EXPECT_TRUE(on(2));
  key(key_f(10));
  EXPECT_TRUE(on(1));
  key(KEY_RIGHT);
  key(KEY_ESC);  // Esc and Alt store nothing
  EXPECT_EQ(g.setup.com_port, 0);
  EXPECT_NE(row(24).find("Alt:Menu"), std::string::npos) << screen();
  setup_item('c');
  key(KEY_RIGHT);
  tap_alt();
  EXPECT_EQ(g.setup.com_port, 0);
  EXPECT_FALSE(shows("Setup Communication Port"));
  EXPECT_NE(row(24).find("Arrows:Move  Enter:Select"), std::string::npos) << screen();
  key(KEY_ENTER);  // Communication port again from the menu, which kept its item
  key(KEY_RIGHT);
  key(KEY_ENTER);
  EXPECT_EQ(g.setup.com_port, 1);
  EXPECT_NE(row(24).find("Alt:Menu"), std::string::npos) << screen();
  // A digit chooses at once, and the dialog opens on the port in use.
  setup_item('c');
  EXPECT_TRUE(on(2));
  key(key_for_char('1'));
  EXPECT_EQ(g.setup.com_port, 0);
  setup_item('c');
  key(key_for_char('2'));
  EXPECT_EQ(g.setup.com_port, 1);
  EXPECT_NE(row(24).find("Alt:Menu"), std::string::npos) << screen();
}

TEST_F(SetupDialogs, WithOneSerialPortThePortDialogNeverOpensAndCom1IsSet) {
  set_equipment(equipment_word(false, 1, 1));
  run();
  g.setup.com_port = 1;
  setup_item('c');
  EXPECT_EQ(beeps(), 2);
  EXPECT_NE(row(9).find("Error !!"), std::string::npos) << screen();
  EXPECT_NE(row(10).find("There is no COM2 port."), std::string::npos);
  EXPECT_NE(row(11).find("COM1 port now selected."), std::string::npos);
  EXPECT_FALSE(shows("Setup Communication Port"));
  EXPECT_EQ(g.setup.com_port, 0);
  key(key_for_char('2'));
  EXPECT_FALSE(shows("Setup Communication Port"));
  EXPECT_FALSE(shows("There is no COM2 port."));
  EXPECT_NE(row(24).find("Arrows:Move  Enter:Select"), std::string::npos) << screen();  // the Setup menu
  EXPECT_EQ(g.setup.com_port, 0);
}

}  // namespace
