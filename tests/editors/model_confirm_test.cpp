// SPDX-License-Identifier: GPL-3.0-or-later
// The Model Confirm dialog: what it shows, and what leaving it does with and without a change
// of model or destination.
#include <cstring>
#include <functional>
#include <string>

#include "channel_fixture.hpp"
#include "editors/model_confirm.hpp"
#include "model/image.hpp"
#include "screen/keys.hpp"

using namespace harness;

namespace {

struct ModelConfirm : ChannelTable {
  static void open(std::function<void()> prepare = {}) { over_main_screen(run_model_confirm, prepare); }
  // Model code and destination (display order; 0 for an unset byte) into the edit data.
  static void set_model_bytes(const char* code, uint8_t first, uint8_t second) {
    memcpy(g.model.edit + MODEL_CODE, code, 5);
    g.model.edit[DESTINATION_FIRST] = first;
    g.model.edit[DESTINATION_SECOND] = second;
  }
  static std::string code() { return std::string(reinterpret_cast<char*>(g.model.edit + MODEL_CODE), 5); }
  static bool dialog_open() { return text(21, 6, 30) == "\xBA        Model Confirm       \xBA"; }
  static bool warning_shown() {
    return text(23, 11, 36).find("All data will be cleared.") != std::string::npos;
  }
};

TEST_F(ModelConfirm, DialogShowsModelAndDestination) {
  open([] { set_model_bytes("4471R", 'K', 0); });
  EXPECT_EQ(text(21, 5, 30), "\xC9" + std::string(28, '\xCD') + "\xBB");
  EXPECT_EQ(text(21, 6, 30), "\xBA        Model Confirm       \xBA");
  EXPECT_EQ(text(21, 7, 30), "\xC7" + std::string(28, '\xC4') + "\xB6");
  EXPECT_EQ(text(21, 8, 30), "\xBA  Model Type  : [HT-880V]   \xBA");
  EXPECT_EQ(text(21, 9, 30), "\xBA  Destination : [K ]        \xBA");
  EXPECT_EQ(text(21, 10, 30), "\xC8" + std::string(28, '\xCD') + "\xBC");
  EXPECT_EQ(attr(22, 11), SHADOW);
  EXPECT_EQ(attr(51, 6), SHADOW);
  // Outside the extended edit mode nothing is selected.
  EXPECT_EQ(attrs(22, 8, 28), WINDOW);
  EXPECT_EQ(attrs(22, 9, 28), WINDOW);
  EXPECT_EQ(status(), status_row("  ", "Alt:Abort  Esc:Main"));
  EXPECT_EQ(g.screen.menu_path, 11);
  EXPECT_EQ(g.screen.help_topic, 10);
}

TEST_F(ModelConfirm, ExtendedEditModeHighlightsTheSelectedField) {
  g.frame.fmake_mode = 1;
  open([] { set_model_bytes("2296R", 'E', '2'); });
  EXPECT_EQ(attrs(24, 8, 10), HIGHLIGHT);
  EXPECT_EQ(attrs(38, 8, 9), HIGHLIGHT);
  EXPECT_EQ(attrs(34, 8, 4), WINDOW);
  EXPECT_EQ(attrs(24, 9, 11), WINDOW);
  EXPECT_EQ(status(), status_row("  ", "\x18,\x19:Move  Space,F2:Select  Alt:Abort  Esc:Main"));
  press(SHIFT_LEFT);
  EXPECT_EQ(status(), status_row("S+", "Space,F2:Select  "));
  release(SHIFT_LEFT);
  key(KEY_DOWN);
  EXPECT_EQ(attrs(24, 9, 11), HIGHLIGHT);
  EXPECT_EQ(attrs(24, 8, 10), WINDOW);
  EXPECT_EQ(attrs(38, 8, 9), WINDOW);
  EXPECT_EQ(text(39, 9, 2), "E2");  // in the line editor's field
  EXPECT_EQ(status(), status_row("  ", "\x18,\x19:Move  Enter:Input  Alt:Abort  Esc:Main"));
  EXPECT_EQ(g.screen.help_topic, 11);
}

// What each way out leaves in the edit data; every case ends with the dialog closed.
TEST_F(ModelConfirm, LeavingWithoutAChangeKeepsEverythingButTheFixedByte) {
  struct Case {
    const char* what;
    bool fmake;
    const char* code;
    std::function<void()> input;
  } cases[] = {
      {"outside the extended edit mode every key is only looked at", false, "2296R",
       [] {
         keys({KEY_SPACE, key_f(2), key_shift_f(2), KEY_DOWN});
         type("E2");
         keys({KEY_ENTER, KEY_UP, KEY_ESC});
       }},
      {"the model switched twice", true, "4471R",
       [] {
         keys({KEY_SPACE, key_f(2), KEY_ESC});
       }},
      {"the same destination typed again", true, "2296R",
       [] {
         key(KEY_DOWN);
         type("K1");
         keys({KEY_ENTER, KEY_ESC});
       }},
      {"Alt leaves as Esc does", true, "2296R", [] { tap_alt(); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    reset();
    SetUp();
    g.frame.fmake_mode = k.fmake;
    uint8_t before[IMAGE_SIZE];
    open([&k, &before] {
      set_model_bytes(k.code, 'K', '1');
      g.model.edit[FIXED_F0] = 0x12;
      set_channel(0, F155, 1, 0x0670, 1, 0x0670);
      set_entry(0, F155, F155, 1, 0);
      memcpy(before, g.model.edit, IMAGE_SIZE);
    });
    k.input();
    ASSERT_TRUE(finished());
    EXPECT_EQ(beeps(), 0);
    EXPECT_EQ(g.model.edit[FIXED_F0], 0xF0);
    before[FIXED_F0] = 0xF0;
    EXPECT_EQ(memcmp(before, g.model.edit, IMAGE_SIZE), 0);
    EXPECT_EQ(row_text(0).substr(0, 9), "155.12500");  // the main screen is back as it was
  }
}

TEST_F(ModelConfirm, UnknownModelShowsBlankNameAndOneSwitchGivesTheVhfModel) {
  g.frame.fmake_mode = 1;
  open([] { set_model_bytes("8815R", 'K', '1'); });
  EXPECT_EQ(text(21, 8, 30), "\xBA  Model Type  : [HT-    ]   \xBA");
  key(KEY_SPACE);
  EXPECT_EQ(text(21, 8, 30), "\xBA  Model Type  : [HT-880V]   \xBA");
  EXPECT_EQ(code(), "4471R");
  key(KEY_SPACE);
  EXPECT_EQ(code(), "2296R");
  key(KEY_SPACE);
  EXPECT_EQ(code(), "4471R");
}

TEST_F(ModelConfirm, InvalidDestinationRefusesLeaving) {
  g.frame.fmake_mode = 1;
  open([] { set_model_bytes("2296R", 0, 0); });  // as after start-up
  keys({KEY_ESC});
  tap_alt();
  EXPECT_FALSE(finished());
  // Space ends the field at once (it is F2 there); a blank goes in once the field is being edited.
  keys({KEY_DOWN, KEY_SPACE});
  EXPECT_EQ(g.editors.model_field, 1);
  key(KEY_DEL);
  type(" ");
  key(KEY_ENTER);
  EXPECT_EQ(g.model.edit[DESTINATION_FIRST], ' ');
  EXPECT_EQ(g.model.edit[DESTINATION_SECOND], ' ');
  EXPECT_EQ(g.editors.model_field, 0);  // Enter went on to the other field
  key(KEY_ESC);
  tap_alt();
  EXPECT_FALSE(finished());
  EXPECT_TRUE(dialog_open());
  EXPECT_FALSE(warning_shown());
  // One letter makes it valid; the other character is stored as a blank.
  key(KEY_UP);
  type("7");
  key(KEY_ENTER);
  EXPECT_EQ(g.model.edit[DESTINATION_FIRST], '7');
  EXPECT_EQ(g.model.edit[DESTINATION_SECOND], ' ');
  key(KEY_ESC);
  EXPECT_TRUE(warning_shown());
}

TEST_F(ModelConfirm, ExitConfirmedInsideLeavesEvenWithAnInvalidDestination) {
  g.frame.fmake_mode = 1;
  open([] { set_model_bytes("2296R", 0, 0); });
  key(key_f(3));
  ASSERT_NE(screen().find("Return to Dos !"), std::string::npos) << screen();
  key(KEY_ENTER);
  EXPECT_TRUE(finished());
  EXPECT_EQ(g.model.edit[DESTINATION_FIRST], 0);
}

// F3 in the "All data will be cleared." question: once the exit is confirmed the question ends as
// Cancel does, and the dialog closes too instead of waiting for another key.
TEST_F(ModelConfirm, ExitConfirmedInTheWarningClosesTheDialogWithTheOldModel) {
  g.frame.fmake_mode = 1;
  open([] { set_model_bytes("2296R", 'K', '1'); });
  key(KEY_SPACE);  // the VHF model
  key(KEY_ESC);
  ASSERT_TRUE(warning_shown());
  key(key_f(3));
  ASSERT_NE(screen().find("Return to Dos !"), std::string::npos) << screen();
  key(KEY_ENTER);
  EXPECT_TRUE(finished());
  EXPECT_EQ(g.screen.command, CMD_ESC);
  EXPECT_EQ(code(), "2296R");
  EXPECT_EQ(g.model.edit[DESTINATION_FIRST], 'K');
  EXPECT_EQ(row_text(0), std::string(46, ' '));  // the main screen, not the dialog
}

TEST_F(ModelConfirm, OkClearsAllDataAndSetsTheDefaultsForTheNewDestination) {
  g.frame.fmake_mode = 1;
  snprintf(g.frame.data_file, sizeof g.frame.data_file, "RADIO1.DAT");
  open([] {
    set_model_bytes("4471R", 0, 0);
    set_channel(0, F155, 3, 0x0744, 3, 0x0744);
    set_channel(2, F146, 1, 0x0670, 1, 0x0670);
    set_entry(1, F462, F462, 1, 0);
    g.model.edit[TOT_TIMER] = 2;
    g.model.edit[TOT_REKEY] = 0;
    g.model.edit[TOT_RESET] = 0;
    g.model.edit[MONI_KEY] = 0;
    store_word(g.model.edit + SIGNALLING_BASE, 0x1000);
    g.editors.channel = 2;
  });
  key(KEY_DOWN);
  type("E2");
  key(KEY_ENTER);
  EXPECT_EQ(beeps(), 0);
  key(KEY_ESC);
  ASSERT_TRUE(warning_shown()) << screen();
  EXPECT_EQ(text(23, 9, 36), "\xBA            Warning !!            \xBA");
  EXPECT_EQ(beeps(), 2);
  EXPECT_EQ(attr(34, 13), MESSAGE);  // Cancel is preselected
  EXPECT_EQ(attrs(43, 13, 6), HIGHLIGHT);
  type("o");
  ASSERT_TRUE(finished());
  const uint8_t* e = g.model.edit;
  for (int s = 0; s < SLOT_COUNT; s++) EXPECT_TRUE(frequency_is_empty(s, 0) && frequency_is_empty(s, 1)) << s;
  EXPECT_EQ(e[TOT_TIMER], 1);
  EXPECT_EQ(e[TOT_REKEY], 6);
  EXPECT_EQ(e[TOT_RESET], 6);
  EXPECT_EQ(e[MONI_KEY], 3);
  EXPECT_EQ(load_word(e + SIGNALLING_BASE), 0x0670);
  EXPECT_EQ(code(), "4471R");
  EXPECT_EQ(e[DESTINATION_FIRST], 'E');
  EXPECT_EQ(e[DESTINATION_SECOND], '2');
  EXPECT_EQ(e[FIXED_F0], 0xF0);
  EXPECT_STREQ(g.frame.data_file, "VRC38T.DAT");
  EXPECT_EQ(g.editors.channel, 0);
  EXPECT_EQ(g.model.new_data, 1);
  EXPECT_EQ(g.screen.command, CMD_ESC);
  // The main screen (layer 0, shown when the menus close) is drawn afresh.
  EXPECT_EQ(text(5, 2, 9), "HT-880VE2");
  EXPECT_EQ(text(66, 2, 12), "VRC38T.DAT  ");
  for (int c = 0; c < CHANNEL_COUNT; c++) {
    EXPECT_EQ(row_text(c), std::string(46, ' ')) << c;
    EXPECT_EQ(attrs(10, 7 + c, 2), BACK) << c;
  }
}

TEST_F(ModelConfirm, CancelPutsTheEightBytesBackAndStaysOpen) {
  g.frame.fmake_mode = 1;
  uint8_t before[IMAGE_SIZE];
  open([&before] {
    set_model_bytes("2296R", 'K', '1');
    g.model.edit[FIXED_F0] = 0xF0;
    set_channel(0, F155, 1, 0x0670, 1, 0x0670);
    memcpy(before, g.model.edit, IMAGE_SIZE);
  });
  key(KEY_SPACE);  // the VHF model
  key(KEY_DOWN);
  type("E2");
  keys({KEY_ENTER, KEY_ESC});
  ASSERT_TRUE(warning_shown());
  type("c");
  EXPECT_FALSE(finished());
  EXPECT_EQ(memcmp(before, g.model.edit, IMAGE_SIZE), 0);
  EXPECT_EQ(text(21, 8, 30), "\xBA  Model Type  : [HT-880U]   \xBA");
  EXPECT_EQ(text(21, 9, 30), "\xBA  Destination : [K1]        \xBA");
  EXPECT_FALSE(warning_shown());
  EXPECT_EQ(screen().find("[ Ok ]"), std::string::npos);
  key(KEY_ESC);  // nothing changed now
  EXPECT_TRUE(finished());
}

TEST_F(ModelConfirm, SelectedFieldIsRememberedBetweenOpenings) {
  g.frame.fmake_mode = 1;
  over_main_screen(
      [] {
        run_model_confirm();
        run_model_confirm();
      },
      [] { set_model_bytes("2296R", 'K', '1'); });
  keys({KEY_DOWN, KEY_ESC});
  EXPECT_FALSE(finished());
  EXPECT_EQ(attrs(24, 9, 11), HIGHLIGHT);  // the second opening
  EXPECT_EQ(g.screen.help_topic, 11);
  key(KEY_ESC);
  EXPECT_TRUE(finished());
}

}  // namespace
