// SPDX-License-Identifier: GPL-3.0-or-later
// The tuning mode as the user meets it: its menu, the items with their bars, and what reaches
// the radio and the data.
#include <string>
#include <vector>

#include "screen/help_context.hpp"
#include "testmode/fixture.hpp"

namespace {

using namespace testmode;

// The protocol cases compare whole transcripts, so each one starts from a cleared transcript and a
// known tuning value.
struct Tuning : testmode::Fixture {
  // A fresh program and radio, for the next case of a table.
  void again() {
    // The framework has already run SetUp once for the test, so the pair runs in this order: close
    // the old program down, then build a new one. Anything a case set in the radio or the data is
    // lost here and must be set again.
    TearDown();
    SetUp();
  }
  // The radio's tuning values never set.
  static void blank_tuning_values() {
    // 0xFF in all 16 bytes stands for values never set. Call this before open(), and after any
    // other change to the eeprom, because read_radio copies the whole image into the data.
    std::memset(radio::sim().eeprom + 0x3F0, 0xFF, 16);
    read_radio();
  }
  // The value is right-aligned in three cells, so an expected string keeps its blanks: " 50", "
  // 0", "255".
  static std::string shown_value() { return text(42, 18, 3); }
  // A key press and release as tune_prepare_item sends it.
  static std::string press(const char* code) {
    return std::string("> 4B | > ") + code + " 01 | < 06 | > 4B | > " + code + " 02 | < 06";
  }
};

TEST_F(Tuning, TheMenuTheCautionAndTheBarWindowAsDrawn) {
  open();
  key(key_f(10));
  const char* menu[] = {
      "\xBA       Tuning Mode       \xBA", "\xBA  Frequency Tune         \xBA",
      "\xBA  RF Power               \xBA", "\xBA  Battery                \xBA",
      "\xBA  Squelch (Tight)        \xBA", "\xBA  Squelch (Open)         \xBA",
      "\xBA  ST  Deviation          \xBA", "\xBA  DST Deviation          \xBA",
      "\xBA  Print Tuning Data(=F5) \xBA",
  };
  EXPECT_EQ(text(11, 10, 27), menu[0]);
  // Entry i stands on row 11 + i, so RF Power (2) is on row 13 and the print (8) on row 19. Row
  // 11, between title and entries, is not compared.
  for (int i = 1; i < 9; i++) EXPECT_EQ(text(11, 11 + i, 27), menu[i]) << i;
  const char* caution[] = {
      "\xBA            Caution !!           \xBA", "\xBA  The radio begin to transmit    \xBA",
      "\xBA  when it enter to the transmit  \xBA", "\xBA  items.                         \xBA"};
  for (int i = 0; i < 4; i++) EXPECT_EQ(text(40, 10 + i, 35), caution[i]) << i;
  EXPECT_EQ(attr(40, 10), MESSAGE);
  EXPECT_EQ(attr(11, 10), WINDOW);
  EXPECT_EQ(attr(14, 12), HIGHLIGHT);
  EXPECT_EQ(attr(35, 12), HIGHLIGHT);
  EXPECT_EQ(attr(36, 12), WINDOW);
  EXPECT_EQ(text(2, 24, 43), "\x18,\x19:Move  Enter:Select  Alt:Abort  Esc:Main");
  EXPECT_EQ(g.screen.help_topic, TOPIC_FREQUENCY_TUNE);
  // Up on the first entry selects the print; its Enter prints the tuning data.
  key(KEY_UP);
  // The selection wraps from the first entry to the last one, on row 19.
  EXPECT_EQ(attr(14, 19), HIGHLIGHT);
  EXPECT_EQ(g.screen.help_topic, TOPIC_PRINT_TUNING_DATA);
  key(KEY_ENTER);
  EXPECT_EQ(prints, 1);
  key(key_f(5));
  EXPECT_EQ(prints, 2);

  // From the print entry the first Down wraps to Frequency Tune and the second reaches RF Power.
  key(KEY_DOWN);
  key(KEY_DOWN);
  key(KEY_ENTER);  // RF Power
  // The long row fills value / 8 of its 31 cells, the short row value % 8 of its 7.
  const char* bar[] = {
      "\xBA            RF Power             \xBA",
      "\xC7\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
      "\xC4\xC4"
      "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xB6",
      "\xBA 0                            255\xBA",
      "\xBA "
      "\xDB\xDB\xDB\xDB\xDB\xDB\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0"
      "\xB0"
      "\xB0\xB0\xB0\xB0\xB0 \xBA",
      "\xBA                                 \xBA",
      "\xBA             \xDB\xDB\xB0\xB0\xB0\xB0\xB0             \xBA",
      "\xBA                                 \xBA",
      "\xBA           Data :  50            \xBA",
  };
  for (int i = 0; i < 8; i++) EXPECT_EQ(text(23, 11 + i, 35), bar[i]) << 11 + i;  // 0x32 = 50 = 6 * 8 + 2
  EXPECT_EQ(attr(23, 11), WINDOW);
  EXPECT_EQ(attr(24, 20), SHADOW);
  EXPECT_EQ(text(2, 24, 58), "->:Up  <-:Down  Enter:Input  F5:Print  Alt:Abort  Esc:Main");
  EXPECT_EQ(attr(21, 8), BORDER);  // the radio transmits: TX in the window behind
  EXPECT_EQ(attr(21, 7), WINDOW);
  EXPECT_EQ(g.screen.help_topic, TOPIC_RF_POWER);
  // Printing from inside an item leaves the item open and its value as it was.
  key(key_f(5));
  EXPECT_EQ(prints, 3);
  EXPECT_EQ(shown_value(), " 50");
}

TEST_F(Tuning, EachItemSelectsItselfAndStartsFromItsDefaultWhenNeverSet) {
  const struct {
    const char* name;
    // What goes out to select the item, after the channel and KEY_PAIR that all items share. The
    // open squelch presses 12 twice where the tight one presses it once, and both deviations send
    // 6E first.
    std::string prepare;
    const char* value;
    // Battery and both squelch levels show 255 minus the byte sent: 0x5A is 90, shown as 165; 0x05
    // gives 250; 0x23 is 35, shown as 220. The other items show the byte itself: 0x91 is 145.
    const char* shown;
    bool transmits;
  } items[] = {
      {"Frequency Tune", press("17"), "> 66 | > 91 | < 06", "145", true},
      {"RF Power", press("11"), "> 50 | > 32 | < 06", " 50", true},
      {"Battery Level", press("16"), "> 42 | > 5A | < 62 5A 06", "165", true},
      {"Squelch Level (Tight)", press("12"), "> 4D | > 05 | < 47 05 06", "250", false},
      {"Squelch Level (Open)", press("12") + " | " + press("12"), "> 6D | > 23 | < 47 23 06", "220", false},
      {"ST Deviation", "> 6E | < 06 | " + press("14"), "> 51 | > 3C | < 06", " 60", true},
      {"DST Deviation", "> 6E | < 06 | " + press("15"), "> 44 | > 46 | < 06", " 70", true},
  };
  for (int item = 0; item < 7; item++) {
    const auto& c = items[item];
    SCOPED_TRACE(c.name);
    // Item 0 uses the program and radio that SetUp has just made.
    if (item) again();
    blank_tuning_values();
    open();
    open_item(item);
    EXPECT_EQ(sent(), std::string("> 43 | > 01 | < 06 | ") + KEY_PAIR + " | " + c.prepare + " | " + c.value);
    EXPECT_NE(text(24, 11, 33).find(c.name), std::string::npos);
    EXPECT_EQ(shown_value(), c.shown);
    EXPECT_EQ(attr(21, 8), c.transmits ? BORDER : WINDOW);
    EXPECT_EQ(radio::sim().test.transmitting, c.transmits);
    EXPECT_EQ(radio::sim().test.item, item);
  }
}

// The shown value is 255 minus the byte, so Right raises it from 165 to 166 by lowering the byte
// from 0x5A to 0x59. The radio's answer repeats the byte before its 06.
TEST_F(Tuning, BatteryStepsTheOtherWay) {
  blank_tuning_values();
  open();
  open_item(2);
  EXPECT_NE(sent().find("> 42 | > 5A | < 62 5A 06"), std::string::npos);
  EXPECT_EQ(shown_value(), "165");
  radio::clear_transcript();
  key(KEY_RIGHT);
  EXPECT_EQ(sent(), "> 42 | > 59 | < 62 59 06");
  EXPECT_EQ(shown_value(), "166");
  // A step is stored in the data and the radio as soon as it is answered, without waiting for
  // Enter.
  EXPECT_EQ(g.model.edit[0x3F0], 0x59);
  EXPECT_EQ(radio::sim().eeprom[0x3F0], 0x59);
  radio::clear_transcript();
  key(KEY_LEFT);
  EXPECT_EQ(sent(), "> 42 | > 5A | < 62 5A 06");
}

TEST_F(Tuning, RfPowerAndTheDeviationsStartFromTheDefaultsOfTheModel) {
  const struct {
    SimModel model;
    const char* code;
    const char* power;
    const char* st;
    const char* dst;
  } models[] = {
      {SIM_VHF, nullptr, "> 50 | > 32 | < 06", "> 51 | > 3C | < 06", "> 44 | > 46 | < 06"},
      {SIM_UHF, nullptr, "> 50 | > 50 | < 06", "> 51 | > 64 | < 06", "> 44 | > 96 | < 06"},
      {SIM_VHF, "1234R", "> 50 | > 41 | < 06", "> 51 | > 50 | < 06", "> 44 | > 6E | < 06"},
  };
  for (const auto& m : models) {
    SCOPED_TRACE(m.code ? m.code : m.model == SIM_VHF ? "VHF" : "UHF");
    // RF Power, ST Deviation and DST Deviation.
    for (int item : {1, 5, 6}) {
      again();
      // This comes after again(), whose SetUp makes the radio a VHF one, and before
      // blank_tuning_values, whose read carries the model and the code at 0x3D3 into the data.
      sim_set_model(radio::sim(), m.model);
      if (m.code) std::memcpy(radio::sim().eeprom + 0x3D3, m.code, 5);
      blank_tuning_values();
      open();
      open_item(item);
      // The value exchange is the last 18 characters, as in "> 50 | > 32 | < 06". That length fits
      // these three items because their answer is a bare 06; Battery and the squelch levels answer
      // with three bytes.
      std::string value = sent().substr(sent().size() - 18);
      EXPECT_EQ(value, item == 1 ? m.power : item == 5 ? m.st : m.dst) << item;
    }
  }
}

TEST_F(Tuning, TheBarsOfTheLimitsAndAStepBeyondThemSendsTheValueUnchanged) {
  radio::sim().eeprom[0x3F0] = 0x00;  // Battery: shown as 255
  radio::sim().eeprom[0x3F3] = 0x00;  // RF Power: 0
  read_radio();
  open();
  open_item(2);
  EXPECT_EQ(shown_value(), "255");
  // 255 = 31 * 8 + 7, so both rows are full.
  EXPECT_EQ(full_cells(25, 14, 31), 31);
  EXPECT_EQ(full_cells(37, 16, 7), 7);
  radio::clear_transcript();
  // Right would take the battery byte below 0x00, so 0x00 goes out again instead of wrapping to
  // 0xFF.
  key(KEY_RIGHT);
  EXPECT_EQ(sent(), "> 42 | > 00 | < 62 00 06");
  EXPECT_EQ(shown_value(), "255");
  key(KEY_ENTER);

  // Enter went back to the menu with Battery still selected, so one Up reaches RF Power. open_item
  // is no use here: it begins with F10 from the test mode window.
  key(KEY_UP);
  radio::clear_transcript();
  key(KEY_ENTER);  // RF Power
  EXPECT_EQ(shown_value(), "  0");
  EXPECT_EQ(full_cells(25, 14, 31), 0);
  EXPECT_EQ(full_cells(37, 16, 7), 0);
  radio::clear_transcript();
  key(KEY_LEFT);
  EXPECT_EQ(sent(), "> 50 | > 00 | < 06");
}

TEST_F(Tuning, EnterKeepsTheNewValueInTheDataAndTheRadio) {
  open();
  open_item(1);
  key(KEY_RIGHT);
  radio::clear_transcript();
  key(KEY_ENTER);
  // No value goes out on Enter, since the step to 0x33 has already stored it. Only the key pair
  // and the channel follow, which take the radio out of the item.
  EXPECT_EQ(sent(), std::string(KEY_PAIR) + " | > 43 | > 01 | < 06");
  EXPECT_TRUE(menu_shown());
  EXPECT_FALSE(shows("Data :"));
  EXPECT_EQ(g.model.edit[0x3F3], 0x33);
  EXPECT_EQ(g.model.image[0x3F3], 0x33);
  EXPECT_EQ(radio::sim().eeprom[0x3F3], 0x33);
  EXPECT_FALSE(radio::sim().test.transmitting);
  EXPECT_EQ(attr(21, 7), BORDER);  // the transmit flag is back as it was
  key(KEY_ESC);
  ASSERT_TRUE(finished());
}

TEST_F(Tuning, EscAfterSeveralStepsPutsTheStartingValueBackOnceAndLeavesTheTestMode) {
  open();
  open_item(1);
  for (int i = 0; i < 3; i++) key(KEY_RIGHT);
  EXPECT_EQ(shown_value(), " 53");
  radio::clear_transcript();
  key(KEY_ESC);
  ASSERT_TRUE(finished());
  // A single send of 0x32 undoes all three steps. It goes out before the key pair, while the item
  // is still selected, and the closing read comes last.
  EXPECT_EQ(sent(),
            std::string("> 50 | > 32 | < 06 | ") + KEY_PAIR + " | > 43 | > 01 | < 06 | " + closing_read());
  EXPECT_EQ(g.screen.command, CMD_ESC);
  EXPECT_EQ(g.model.edit[0x3F3], 0x32);
  EXPECT_EQ(radio::sim().eeprom[0x3F3], 0x32);
  EXPECT_FALSE(radio::line_open());
  EXPECT_FALSE(radio::sim().test.transmitting);
}

TEST_F(Tuning, AltAfterSeveralStepsPutsTheStartingValueBackAndReturnsToTheMenu) {
  open();
  open_item(1);
  key(KEY_RIGHT);
  key(KEY_RIGHT);
  radio::clear_transcript();
  tap_alt();
  // The same bytes as for Esc but without the closing read, because the test mode goes on.
  EXPECT_EQ(sent(), std::string("> 50 | > 32 | < 06 | ") + KEY_PAIR + " | > 43 | > 01 | < 06");
  EXPECT_TRUE(menu_shown());
  EXPECT_EQ(attr(14, 13), HIGHLIGHT);  // still on RF Power
  EXPECT_EQ(g.model.edit[0x3F3], 0x32);
  // Alt in the menu goes back to the test mode window, Esc there leaves.
  tap_alt();
  EXPECT_FALSE(menu_shown());
  EXPECT_TRUE(shows("Test Mode Channel & Signalling"));
  EXPECT_EQ(text(11, 12, 10), "          ");
  radio::clear_transcript();
  key(KEY_ESC);
  ASSERT_TRUE(finished());
  // Leaving the item has already ended the transmission, so no transmit off precedes the closing
  // read.
  EXPECT_EQ(sent(), closing_read());
}

// The radio takes the first step and not the second: the data keep the first, the user cancels,
// the test mode ends without its closing read, and the transmitter is taken off.
TEST_F(Tuning, ALinkFailureInAnItemKeepsTheLastAcceptedValueAndCancelEndsTheTestMode) {
  open();
  open_item(1);
  key(KEY_RIGHT);
  // The limit equals the bytes answered so far, so the radio answers nothing from here on.
  radio::sim().silent_after = radio::sim().answered;
  key(KEY_RIGHT);
  EXPECT_TRUE(shows("Check connection. Retry or Cancel ?"));
  // The second step, to 0x34, got no answer and is not kept.
  EXPECT_EQ(g.model.edit[0x3F3], 0x33);
  EXPECT_EQ(g.model.image[0x3F3], 0x33);
  EXPECT_EQ(attr(24, 10), MESSAGE);  // the normal layout in the general message color
  // The radio must answer again before the Cancel, or the last transmit off would not get its 06.
  radio::sim().silent_after = -1;
  radio::clear_transcript();
  key(key_for_char('c'));
  ASSERT_TRUE(finished());
  EXPECT_EQ(sent(), TRANSMIT_OFF);  // the last attempt, and no closing read
  EXPECT_EQ(g.test.abandon, 1);
  EXPECT_FALSE(radio::line_open());
  EXPECT_FALSE(radio::sim().test.transmitting);
  // Unlike Esc, Cancel does not put the starting value 0x32 back.
  EXPECT_EQ(g.model.edit[0x3F3], 0x33);
}

TEST_F(Tuning, RetryOfAFailedStepSendsTheValueFromBeforeIt) {
  open();
  open_item(1);
  // The held line takes no byte, so 0x33 does not reach the radio at all; in the silent case above
  // only the answers are missing.
  radio::hold_transmitter(true);
  key(KEY_RIGHT);
  EXPECT_TRUE(shows("Check connection. Retry or Cancel ?"));
  radio::hold_transmitter(false);
  radio::clear_transcript();
  key(KEY_ENTER);
  // Retry sends 0x32, not the failed 0x33, so radio, data and bar agree again and the user has to
  // repeat the step.
  EXPECT_EQ(sent(), "> 50 | > 32 | < 06");
  EXPECT_EQ(shown_value(), " 50");
  EXPECT_TRUE(shows("RF Power"));
}

}  // namespace
