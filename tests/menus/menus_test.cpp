// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar and its pull-downs, read off the screen.
#include <string>

#include "core/state.hpp"
#include "menus/menus.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "setup/colours.hpp"
#include "support/harness.hpp"

using namespace harness;

namespace {

// The box-drawing characters of the menus, from how they read to their CP437 bytes.
std::string cp437(const std::string& utf8) {
  // A line-drawing character takes three bytes in UTF-8 but one in CP437, so the converted string
  // has one byte per screen column: "│ File │" shrinks from 12 bytes to 8.
  static const struct {
    const char* u;
    char c;
  } map[] = {{"│", '\xB3'}, {"├", '\xC3'}, {"┤", '\xB4'}, {"┴", '\xC1'}, {"┐", '\xBF'},
             {"┌", '\xDA'}, {"└", '\xC0'}, {"┘", '\xD9'}, {"─", '\xC4'}, {"║", '\xBA'},
             {"╔", '\xC9'}, {"╗", '\xBB'}, {"╚", '\xC8'}, {"╝", '\xBC'}, {"═", '\xCD'}};
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    bool found = false;
    for (auto& m : map) {
      // compare() cuts the compared range at the end of the string, so a glyph longer than what is
      // left simply fails to match.
      if (utf8.compare(i, strlen(m.u), m.u) == 0) {
        out += m.c;
        i += strlen(m.u);
        found = true;
        break;
      }
    }
    // Letters, spaces and dots pass through as they are. A multi-byte character missing from the
    // table would be copied byte by byte and make the row too wide, so new drawing characters need
    // an entry above.
    if (!found) out += utf8[i++];
  }
  return out;
}

struct Menus : Fixture {
  void SetUp() override {
    Fixture::SetUp();
    // The tests compare against g.setup.attr instead of fixed numbers, so the colour table has to
    // be filled before open() draws with it.
    colour_defaults();
    apply_colour_table();
  }
  // The menu bar over a main screen of dots, as the main loop runs it.
  void open(int pulldown = 0) {
    // The function given to start() captures nothing, so the wanted pull-down travels through this
    // global and must be set first. The index runs from 0 for File to 5 for Help.
    g.menus.current = uint16_t(pulldown);
    start([] {
      save_layer(0);
      fill_chars(0, '.');
      fill_attrs(0, g.setup.attr[COLOUR_BACK]);
      draw_menu_bar(0);
      show_layer(0);
      save_layer(0);
      run_menu_bar();
      show_layer(0);  // the main loop puts the screen back
    });
  }
  void expect_cells(int x, int y, const std::string& expected) {
    // The width to read is taken after conversion, because the UTF-8 length would count each frame
    // character three times.
    std::string want = cp437(expected);
    EXPECT_EQ(text(x, y, int(want.size())), want) << "row " << y << "\n" << screen();
  }
};

// A pull-down as the user sees it, over a main screen of dots: from the bar on row 0 down to the
// row below the box, in the box's columns and the shadow's. Under each row its colours:
// m the menu colour, h the highlight, k the hot-key letter, s the shadow, b the bar, . the screen.
struct Picture {
  const char* name;
  int pulldown;
  bool service;  // memory-map and extended edit mode on
  int x;
  // Entry y is screen row y. The first string is UTF-8 and the second has one letter per column,
  // so they look equally wide although their byte counts differ.
  std::vector<std::pair<const char*, const char*>> rows;  // text, colours
};

// Edit and Program appear twice, as two of their items each are shown only with the service modes
// on. The selected first item has no k, since the highlight covers its hot letter too. Help is the
// one box that grows to the left of its title: the picture starts at column 62, the title at 68,
// and its 18 columns end at the screen's column 79.
const Picture pictures[] = {
    {"File",
     0,
     false,
     0,
     {{"│ File │Model  ", "mmmmmmmmbbbbbbb"},
      {"├──────┴─────┐.", "mmmmmmmmmmmmmm."},
      {"│ Load       │.", "mmhhhhhhhhhhmms"},
      {"│ Save(=F4)  │.", "mmkmmmmmmmmmmms"},
      {"│ save As    │.", "mmmmmmmkmmmmmms"},
      {"│ Delete     │.", "mmkmmmmmmmmmmms"},
      {"├────────────┤.", "mmmmmmmmmmmmmms"},
      {"│ Print(=F5) │.", "mmkmmmmmmmmmmms"},
      {"├────────────┤.", "mmmmmmmmmmmmmms"},
      {"│ Go to dos  │.", "mmkmmmmmmmmmmms"},
      {"│ eXit (=F3) │.", "mmmkmmmmmmmmmms"},
      {"└────────────┘.", "mmmmmmmmmmmmmms"},
      {"...............", ".ssssssssssssss"}}},
    {"Model",
     1,
     false,
     6,
     {{"│ Model │Edit  Pro", "mmmmmmmmmbbbbbbbbb"},
      {"├───────┴───────┐.", "mmmmmmmmmmmmmmmmm."},
      {"│ Model Confirm │.", "mmhhhhhhhhhhhhhmms"},
      {"└───────────────┘.", "mmmmmmmmmmmmmmmmms"},
      {"..................", ".sssssssssssssssss"}}},
    {"Edit",
     2,
     false,
     13,
     {{"│ Edit │Program  Setu", "mmmmmmmmbbbbbbbbbbbbb"},
      {"├──────┴───────────┐.", "mmmmmmmmmmmmmmmmmmmm."},
      {"│ Key assignment   │.", "mmhhhhhhhhhhhhhhhhmms"},
      {"│ Optional feature │.", "mmkmmmmmmmmmmmmmmmmms"},
      {"└──────────────────┘.", "mmmmmmmmmmmmmmmmmmmms"},
      {".....................", ".ssssssssssssssssssss"}}},
    {"Edit extended",
     2,
     true,
     13,
     {{"│ Edit │Program  Setu", "mmmmmmmmbbbbbbbbbbbbb"},
      {"├──────┴───────────┐.", "mmmmmmmmmmmmmmmmmmmm."},
      {"│ Key assignment   │.", "mmhhhhhhhhhhhhhhhhmms"},
      {"│ Optional feature │.", "mmkmmmmmmmmmmmmmmmmms"},
      {"│ Frequency table  │.", "mmkmmmmmmmmmmmmmmmmms"},
      {"│ Signalling table │.", "mmkmmmmmmmmmmmmmmmmms"},
      {"└──────────────────┘.", "mmmmmmmmmmmmmmmmmmmms"},
      {".....................", ".ssssssssssssssssssss"}}},
    {"Program",
     3,
     false,
     19,
     {{"│ Program │Setup            ", "mmmmmmmmmmmbbbbbbbbbbbbbbbbb"},
      {"├─────────┴───────────────┐.", "mmmmmmmmmmmmmmmmmmmmmmmmmmm."},
      {"│ Read from radio         │.", "mmhhhhhhhhhhhhhhhhhhhhhhhmms"},
      {"│ Write to radio          │.", "mmkmmmmmmmmmmmmmmmmmmmmmmmms"},
      {"│ Test mode               │.", "mmkmmmmmmmmmmmmmmmmmmmmmmmms"},
      {"└─────────────────────────┘.", "mmmmmmmmmmmmmmmmmmmmmmmmmmms"},
      {"............................", ".sssssssssssssssssssssssssss"}}},
    {"Program memory map",
     3,
     true,
     19,
     {{"│ Program │Setup            ", "mmmmmmmmmmmbbbbbbbbbbbbbbbbb"},
      {"├─────────┴───────────────┐.", "mmmmmmmmmmmmmmmmmmmmmmmmmmm."},
      {"│ Read from radio         │.", "mmhhhhhhhhhhhhhhhhhhhhhhhmms"},
      {"│ Write to radio          │.", "mmkmmmmmmmmmmmmmmmmmmmmmmmms"},
      {"│ Test mode               │.", "mmkmmmmmmmmmmmmmmmmmmmmmmmms"},
      {"│ Memory map              │.", "mmkmmmmmmmmmmmmmmmmmmmmmmmms"},
      {"│ Clear EEPROM            │.", "mmkmmmmmmmmmmmmmmmmmmmmmmmms"},
      {"└─────────────────────────┘.", "mmmmmmmmmmmmmmmmmmmmmmmmmmms"},
      {"............................", ".sssssssssssssssssssssssssss"}}},
    {"Setup",
     4,
     false,
     28,
     {{"│ Setup │              ", "mmmmmmmmmbbbbbbbbbbbbbb"},
      {"├───────┴────────────┐.", "mmmmmmmmmmmmmmmmmmmmmm."},
      {"│ Communication port │.", "mmhhhhhhhhhhhhhhhhhhmms"},
      {"│ Display color      │.", "mmkmmmmmmmmmmmmmmmmmmms"},
      {"│ Help path          │.", "mmkmmmmmmmmmmmmmmmmmmms"},
      {"└────────────────────┘.", "mmmmmmmmmmmmmmmmmmmmmms"},
      {".......................", ".ssssssssssssssssssssss"}}},
    {"Help",
     5,
     false,
     62,
     {{"      │ F1=Help │ ", "bbbbbbmmmmmmmmmmmb"},
      {"┌─────┴─────────┤.", "mmmmmmmmmmmmmmmmm."},
      {"│ General help  │.", "mmhhhhhhhhhhhhhmms"},
      {"│ Keyboard help │.", "mmkmmmmmmmmmmmmmms"},
      {"│ About VRC-38T │.", "mmkmmmmmmmmmmmmmms"},
      {"└───────────────┘.", "mmmmmmmmmmmmmmmmms"},
      {"..................", ".sssssssssssssssss"}}},
};

TEST_F(Menus, EachPulldownLooksAsDrawnHere) {
  for (const Picture& p : pictures) {
    SCOPED_TRACE(p.name);
    // GoogleTest runs SetUp once per test, so the loop repeats it for each picture.
    SetUp();
    // One flag sets both modes: other tests here get the extra Program items with memmap_mode
    // alone and the extra Edit items with fmake_mode alone.
    g.frame.memmap_mode = g.frame.fmake_mode = p.service;
    open(p.pulldown);
    // A hot letter keeps the menu's background, the high four bits, and takes its own foreground
    // from COLOUR_HOTKEY. A menu colour of 0x70 with a hot-key colour of 0x04 would give 0x74.
    const std::pair<char, uint8_t> roles[] = {
        {'m', g.setup.attr[COLOUR_MENU]},
        {'h', g.setup.attr[COLOUR_HIGHLIGHT]},
        {'k', uint8_t((g.setup.attr[COLOUR_MENU] & 0xF0) + g.setup.attr[COLOUR_HOTKEY])},
        {'s', g.setup.attr[COLOUR_SHADOW]},
        {'b', g.setup.attr[COLOUR_BORDER]},
        {'.', g.setup.attr[COLOUR_BACK]},
    };
    for (int y = 0; y < int(p.rows.size()); y++) {
      expect_cells(p.x, y, p.rows[y].first);
      std::string colours = p.rows[y].second;
      for (int i = 0; i < int(colours.size()); i++) {
        // Only letters listed in roles are compared, so a new letter in a picture needs an entry
        // there as well.
        for (const auto& [role, a] : roles) {
          if (role != colours[i]) continue;
          EXPECT_EQ(attr(p.x + i, y), a) << "column " << p.x + i << " row " << y;
        }
      }
    }
    // The key hints on the bottom row are the same for all the pull-downs.
    EXPECT_EQ(text(2, 24, 46), "Arrows:Move  Enter:Select  Alt:Abort  Esc:Main");
    // No key has closed the menus, so this run has to be ended before the next picture opens its
    // own.
    stop();
  }
}

// Left from index 0 goes to 5, Right from 5 back to 0, and one more Right to 1. The title's frame
// column shows which pull-down is open.
TEST_F(Menus, LeftAndRightWrapOverTheSixPulldowns) {
  open(0);
  key(KEY_LEFT);
  expect_cells(68, 0, "│ F1=Help │");
  key(KEY_RIGHT);
  expect_cells(0, 0, "│ File │");
  key(KEY_RIGHT);
  expect_cells(6, 0, "│ Model │");
  // The bar itself stays around the open title.
  EXPECT_EQ(text(70, 0, 7), "F1=Help");
}

TEST_F(Menus, UpOnTheFirstProgramItemWrapsToTheLastShown) {
  for (bool memmap : {false, true}) {
    SCOPED_TRACE(memmap ? "memory-map mode" : "normal mode");
    SetUp();
    g.frame.memmap_mode = memmap;
    open(3);
    key(KEY_UP);
    // The bar is on row 0 and the box's top edge on row 1, so in this pull-down item n is on row n
    // + 2: item 4 on row 6, item 2 on row 4.
    int last_row = memmap ? 6 : 4;  // Clear EEPROM, else Test mode
    EXPECT_EQ(attr(21, last_row), g.setup.attr[COLOUR_HIGHLIGHT]) << screen();
    EXPECT_EQ(g.menus.selected[3], memmap ? 4 : 2);
    stop();
  }
}

// memmap_mode is left off here, so Memory map and Clear EEPROM are not shown and their letters M
// and C must not move the selection from item 0.
TEST_F(Menus, HotLettersOfHiddenItemsAreIgnored) {
  open(3);
  type("m");
  EXPECT_EQ(g.menus.selected[3], 0);
  type("c");
  EXPECT_EQ(g.menus.selected[3], 0);
  // The bottom edge still on row 5 proves that the box has kept its three items.
  EXPECT_EQ(text(19, 5, 27), cp437("└─────────────────────────┘"));
  // A shown item's hot letter selects it.
  type("t");
  EXPECT_EQ(g.menus.selected[3], 2);
  EXPECT_FALSE(finished());
}

TEST_F(Menus, SetsTheHelpContextOfTheSelectedItem) {
  open(0);
  // menu_path is 10 plus the pull-down's index: 10 for File, 11 for Model, 13 for Program.
  EXPECT_EQ(g.screen.menu_path, 10);
  EXPECT_EQ(g.screen.help_topic, 3);
  key(KEY_DOWN);
  // The topic follows the selection as it moves, before any item is run.
  EXPECT_EQ(g.screen.help_topic, 4);
  key(KEY_RIGHT);  // Model
  EXPECT_EQ(g.screen.menu_path, 11);
  EXPECT_EQ(g.screen.help_topic, 1000);
  key(KEY_RIGHT);
  key(KEY_RIGHT);  // Program
  EXPECT_EQ(g.screen.menu_path, 13);
  EXPECT_EQ(g.screen.help_topic, 27);
}

// The context must switch to the item the letter names before that item runs, or its message box
// would show help for the item selected earlier.
TEST_F(Menus, HotLetterRunsItsItemUnderItsOwnHelpContext) {
  // Load (topic 3, whose questions start on Ok) is selected; G runs Go to dos under topic 8.
  fail_shell(true);  // its error box waits for a key, so the context can be read meanwhile
  open(0);
  // Starting from topic 3 is a precondition: it makes the 8 read below evidence of a change.
  ASSERT_EQ(g.screen.help_topic, 3);
  type("g");
  ASSERT_NE(screen().find("Can not go to DOS."), std::string::npos) << screen();
  EXPECT_EQ(g.screen.menu_path, 10);
  EXPECT_EQ(g.screen.help_topic, 8);
}

TEST_F(Menus, ExitFromTheFileMenuEndsTheMenus) {
  open(0);
  type("x");
  EXPECT_NE(screen().find("Return to Dos !"), std::string::npos) << screen();
  // Enter takes the button the question starts on, which here is Ok.
  key(KEY_ENTER);
  EXPECT_TRUE(finished());
  EXPECT_EQ(g.frame.exit_flag, 1);
  // A confirmed exit leaves the same command as closing with Esc; exit_flag is what tells the two
  // apart.
  EXPECT_EQ(g.screen.command, CMD_ESC);
}

TEST_F(Menus, CancelledExitKeepsTheFileMenuOpen) {
  open(0);
  type("x");
  type("c");
  EXPECT_FALSE(finished());
  EXPECT_EQ(g.frame.exit_flag, 0);
  // eXit is the seventh item but sits on row 10, because the two dividing lines take a row each
  // after the two rows of bar and top edge.
  expect_cells(0, 10, "│ eXit (=F3) │");
  // The hot letter has moved the selection from Load to eXit, and cancelling does not move it
  // back.
  EXPECT_EQ(attr(2, 10), g.setup.attr[COLOUR_HIGHLIGHT]);
  EXPECT_EQ(g.screen.hotkey_busy, 0);
}

// The two runs share g.menus with no SetUp between them, so the second opens on what the first
// left: pull-down 4 and, after two Downs, item 2 on row 4.
TEST_F(Menus, PulldownAndItemAreRememberedForTheNextVisit) {
  open(4);
  keys({KEY_DOWN, KEY_DOWN});
  key(KEY_ESC);
  // The first run must be over before open() starts another.
  ASSERT_TRUE(finished());
  open(g.menus.current);
  expect_cells(28, 0, "│ Setup │");
  EXPECT_EQ(attr(30, 4), g.setup.attr[COLOUR_HIGHLIGHT]);
  tap_alt();
  EXPECT_TRUE(finished());
  // A tap on Alt closes the menus as Esc does, but leaves its own command for the caller to tell
  // them apart.
  EXPECT_EQ(g.screen.command, CMD_ALT_TAP);
}

TEST_F(Menus, AboutBoxClosesTheMenusOnAnyKey) {
  // The line carries its own side borders: 1 + 38 + 1 characters make the box's 40 columns, and
  // the 41st byte copied is the terminating zero.
  memcpy(g.frame.about_line, "\xBA        VRC-38T  VERSION 1.00         \xBA", 41);
  open(5);
  type("a");
  expect_cells(20, 8, "╔══════════════════════════════════════╗");
  expect_cells(20, 9, "║        VRC-38T  VERSION 1.00         ║");
  expect_cells(20, 10, "║     (C) 1999 ZEP Communications      ║");
  expect_cells(20, 11, "║         All rights reserved.         ║");
  expect_cells(20, 12, "║            Press any key             ║");
  expect_cells(20, 13, "╚══════════════════════════════════════╝");
  // The box covers columns 20 to 59 and rows 8 to 13. Its shadow is offset by one cell each way,
  // so row 14 and column 60 are the first cells outside the box to show it.
  EXPECT_EQ(attr(21, 14), g.setup.attr[COLOUR_SHADOW]);
  EXPECT_EQ(attr(60, 9), g.setup.attr[COLOUR_SHADOW]);
  // Q is no special key here: it stands for any key, and it closes the menus together with the
  // box.
  type("q");
  EXPECT_TRUE(finished());
  EXPECT_EQ(g.screen.command, CMD_ESC);
}

// Enter on Test mode returns to the same pull-down with the item still highlighted, instead of
// ending the menus as a finished action would.
TEST_F(Menus, UnavailableItemLeavesThePulldownOpen) {
  open(3);
  keys({KEY_DOWN, KEY_DOWN, KEY_ENTER});  // Test mode
  EXPECT_FALSE(finished());
  expect_cells(19, 4, "│ Test mode               │");
  EXPECT_EQ(attr(21, 4), g.setup.attr[COLOUR_HIGHLIGHT]);
}

// The Model and Edit items open their windows; Alt there goes back to the pull-down, Esc
// closes the menus.
TEST_F(Menus, ModelAndEditItemsOpenTheirEditors) {
  struct Case {
    int pulldown;
    char letter;  // 0: Enter on the first item
    int title_y;
    const char* title;
  } cases[] = {
      {1, 0, 6, "║        Model Confirm       ║"},
      {2, 'k', 8, "║          Key Assignment          ║"},
      {2, 'o', 8, "║          Optional Feature          ║"},
      {2, 'f', 8, "║                       RF Frequency Table                         ║"},
      {2, 's', 8, "║                    Signalling Table                    ║"},
  };
  for (const Case& c : cases) {
    // Each window is opened twice, once to be left with Alt and once with Esc, because the two
    // keys must end in different places.
    for (bool esc : {false, true}) {
      SCOPED_TRACE(c.title);
      reset();
      SetUp();
      // The F and S items of Edit are shown only in this mode; without it their letters would do
      // nothing.
      g.frame.fmake_mode = 1;
      open(c.pulldown);
      // A destination that may be left: the extended edit mode refuses leaving without one.
      g.model.edit[0x3D1] = 'E';
      if (c.letter)
        type(std::string(1, c.letter).c_str());
      else
        key(KEY_ENTER);
      // The whole screen is searched, so only the title's text and frame have to match, not its
      // position.
      EXPECT_NE(screen().find(cp437(c.title)), std::string::npos) << screen();
      if (esc) {
        key(KEY_ESC);
        EXPECT_TRUE(finished());
        EXPECT_EQ(g.screen.command, CMD_ESC);
      } else {
        tap_alt();
        EXPECT_FALSE(finished());
        // The menus still running is not enough: the window must also be gone from the screen,
        // with its title no longer found.
        EXPECT_EQ(screen().find(cp437(c.title)), std::string::npos) << screen();
      }
    }
  }
}

}  // namespace

namespace {

// The letter that answers a hot key's question belongs to that question: back in the pull-down
// it runs no item, even where it is one of the pull-down's hot letters.
TEST_F(Menus, LetterThatAnswersAHotKeyQuestionRunsNoItem) {
  struct Case {
    const char* what;
    int pulldown;
    bool memmap;
    const char* answer;
    bool ends;  // the answer was Ok: the menus close for the exit
  } cases[] = {
      {"C for Cancel in Setup", 4, false, "c", false},
      {"C for Cancel in Program, memory-map mode", 3, true, "c", false},
      {"O for Ok in Edit", 2, false, "o", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    g.frame.memmap_mode = c.memmap;
    open(c.pulldown);
    // Moving to item 1 makes a leaked C visible: it would change the selection to 0 in Setup or to
    // 4 in Program.
    key(KEY_DOWN);
    // The snapshot is taken after the move and before the question, so it is exactly what a
    // cancelled question has to restore.
    const std::string menu = screen();
    const int selected = g.menus.selected[c.pulldown];
    key(key_f(3));
    ASSERT_NE(screen().find("Return to Dos !"), std::string::npos) << screen();
    type(c.answer);
    EXPECT_EQ(finished(), c.ends) << screen();
    EXPECT_EQ(g.menus.selected[c.pulldown], selected);
    // After Ok the menus have closed, so the pull-down is compared only where the answer was
    // Cancel.
    if (!c.ends) {
      EXPECT_EQ(screen(), menu);
    }
    EXPECT_EQ(g.frame.exit_flag, c.ends ? 1 : 0);
    stop();
  }
}

}  // namespace
