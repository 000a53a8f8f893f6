// SPDX-License-Identifier: GPL-3.0-or-later
// The test mode as the user meets it, byte for byte against the simulated radio.
#include <string>

#include "host/serial.hpp"
#include "link/test_requests.hpp"
#include "screen/help_context.hpp"
#include "testmode/fixture.hpp"

namespace {

using namespace testmode;

// Runs test_mode() on the program's thread, presses keys and compares three views of the result:
// the bytes in the transcript, the cells on the screen and the simulated radio's own state. Tests
// that begin with open() start from an empty transcript with the window up, so what they find
// there came from their keys; tests of the way in call start themselves to see the entry bytes as
// well. Many expectations turn on the difference between a value merely shown and one already sent
// to the radio.
struct TestMode : testmode::Fixture {};

TEST_F(TestMode, EntryReadsTheFrequencyTableAndTheTuningDataThenPutsTheRadioOnTheFirstEntry) {
  // Bytes unlike the radio's, so the memcmp below can pass only if the entry really copied the
  // tuning data over them.
  for (int i = 0; i < 16; i++) g.model.edit[0x3F0 + i] = 0x11;  // tuning values of another radio
  start([] { test_mode(); });
  std::string expected = "> 02 | < 52 31 37 34 34 F0 45 32 | > 06 | < 06";
  // 240 bytes in blocks of 8 make 30 reads: the 15 table entries of 16 bytes each.
  for (int a = 0x110; a < 0x200; a += 8) expected += " | " + block_read(a);
  std::string word = sim_maker_word();  // never printed, not even by a failing check
  expected += " | " + block_read(0x3F0) + " | " + block_read(0x3F8) + " | > " +
              radio::hex({word.begin(), word.end()}) +
              " | < 06 | > 4B 16 01 | < 06 | > 4B 16 02 | < 06 | > 43 | > 01 | < 06 | > 53 | > FF FF | < 06";
  // EXPECT_EQ would print both strings on a mismatch, and the word with them.
  EXPECT_TRUE(sent() == expected);
  EXPECT_EQ(std::memcmp(g.model.edit + 0x3F0, radio::sim().eeprom + 0x3F0, 16), 0);
  EXPECT_EQ(radio::sim().test.channel, 1);
  // The window, over the screen as it was before the wait box.
  const char* rows[] = {
      "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
      "\xCD"
      "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB",
      "\xBA        Test Mode Channel & Signalling         \xBA",
      "\xC7\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
      "\xC4"
      "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xB6",
      "\xBA     Channel[1 ]                               \xBA",
      "\xBA     Frequency        Signalling[0 ]           \xBA",
      "\xBA  RX [146.52000]MHz   [None                 ]  \xBA",
      "\xBA  TX [146.52000]MHz                            \xBA",
      "\xBA                                               \xBA",
      "\xBA  F10:Tuning Mode  F5:Print                    \xBA",
      "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
      "\xCD"
      "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC",
  };
  // The window's corner is at column 18, row 2, which fixes the cells used throughout: the channel
  // number at (32, 5), the signalling number at (52, 6), the receive frequency at (25, 7) and the
  // tone at (42, 7).
  for (int i = 0; i < 10; i++) EXPECT_EQ(text(18, 2 + i, 49), rows[i]) << 2 + i;
  EXPECT_EQ(attr(18, 5), WINDOW);
  EXPECT_EQ(attr(21, 7), BORDER);  // RX: the transmitter is off
  EXPECT_EQ(attr(21, 8), WINDOW);
  EXPECT_EQ(attr(19, 12), SHADOW);
  EXPECT_EQ(text(20, 12, 40), std::string(40, ' '));  // nothing left of the wait box
  std::string status = "  <-,->:Move \x18:Up \x19:Down Enter:Input Space,F2:Tx On/Off Alt:Abort Esc:Main";
  EXPECT_EQ(row(24), status + std::string(80 - status.size(), ' '));
  press(SHIFT_LEFT);
  EXPECT_EQ(text(0, 24, 20), "S+Space,F2:Tx On/Off");
  release(SHIFT_LEFT);
  EXPECT_EQ(g.screen.menu_path, PATH_TEST_MODE);
  EXPECT_EQ(g.screen.help_topic, TOPIC_FREQUENCY_CHANNEL);
  EXPECT_EQ(cursor_x(), 32);
  EXPECT_EQ(cursor_y(), 5);
}

TEST_F(TestMode, SignallingNumbersSendTheirToneBytes) {
  // The two bytes are the tone in tenths of a hertz, two decimal digits to a byte: 250.3 is 2503,
  // sent as 25 03, and 67.0 is 0670. No tone is FF FF. The case of 45 comes after 12, so its 38
  // shows a number cut to the highest one, not the last one put back.
  const struct {
    const char* typed;
    const char* shown;
    const char* tone;
    const char* bytes;
    int beeps;
  } cases[] = {
      {"0", "0 ", "None ", "FF FF", 0},  {"38", "38", "250.3", "25 03", 0}, {"1", "1 ", "67.0 ", "06 70", 0},
      {"12", "12", "100.0", "10 00", 0}, {"45", "38", "250.3", "25 03", 2},
  };
  open();
  key(KEY_RIGHT);
  EXPECT_EQ(g.screen.help_topic, TOPIC_SIGNALLING_TONE);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The count runs on through the cases, so each one checks its own increase.
    int beeps_before = beeps();
    radio::clear_transcript();
    type(c.typed);
    key(KEY_ENTER);
    EXPECT_EQ(sent(), std::string("> 53 | > ") + c.bytes + " | < 06 | " + TRANSMIT_OFF);
    EXPECT_EQ(text(52, 6, 2), c.shown);
    EXPECT_EQ(text(42, 7, 5), c.tone);
    EXPECT_EQ(beeps() - beeps_before, c.beeps);
  }
}

TEST_F(TestMode, EnterOnTheChannelTakesAUsableEntryAndPutsBackAnyOther) {
  const struct {
    const char* typed;
    const char* shown;
    const char* number;
    int beeps;
  } cases[] = {
      {"3", "3 ", "03", 0},  {"0", "1 ", "01", 2},  // 0: no channel
      {"16", "1 ", "01", 2}, {"9", "1 ", "01", 2},  // 16: none; 9: an empty entry
      {"6", "6 ", "06", 0},
  };
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    if (std::string(c.typed) != "0") key(KEY_LEFT), key(KEY_LEFT);  // back on channel 1 between cases
    int beeps_before = beeps();
    radio::clear_transcript();
    type(c.typed);
    key(KEY_ENTER);
    // A refused number still sends a full request, with the entry put back: typing 9 sends channel
    // 01, the tone and the transmit off.
    EXPECT_EQ(sent(),
              std::string("> 43 | > ") + c.number + " | < 06 | > 53 | > FF FF | < 06 | " + TRANSMIT_OFF);
    EXPECT_EQ(text(32, 5, 2), c.shown);
    EXPECT_EQ(beeps() - beeps_before, c.beeps);
    // Sends channel 1 again, so that a refused number in the next case has channel 1 to return to.
    // These bytes are cleared before that case is checked.
    type("1");
    key(KEY_ENTER);
  }
}

TEST_F(TestMode, UpAndDownOnTheChannelSkipEmptyEntriesAndWrapSendingNothing) {
  // Fills the table on both sides before the entry reads it. Each entry gets its own frequency,
  // 144 MHz plus 125 kHz times its number, so entry 2 shows 144.25000 and entry 15 shows
  // 145.87500.
  use_entries({2, 5, 15});
  open();
  EXPECT_EQ(text(32, 5, 2), "2 ");  // the first usable entry
  EXPECT_EQ(text(25, 7, 9), "144.25000");
  for (const char* shown : {"5 ", "15", "2 "}) {
    key(KEY_UP);
    EXPECT_EQ(text(32, 5, 2), shown);
  }
  EXPECT_EQ(text(25, 8, 9), "144.25000");
  key(KEY_DOWN);
  EXPECT_EQ(text(32, 5, 2), "15");
  EXPECT_EQ(text(25, 7, 9), "145.87500");
  EXPECT_EQ(sent(), "");
  // The screen shows 15 by now, but the radio stays on the entry sent on the way in.
  EXPECT_EQ(radio::sim().test.channel, 2);
}

TEST_F(TestMode, TransmitOnSendsTheChannelAndToneShownThoughNotEntered) {
  open();
  key(KEY_UP);  // channel 2, not sent
  key(KEY_SPACE);
  // The channel and the tone go out ahead of the transmit on, so the radio goes on the air with
  // what the screen shows.
  EXPECT_EQ(sent(), std::string("> 43 | > 02 | < 06 | > 53 | > FF FF | < 06 | ") + TRANSMIT_ON);
  EXPECT_TRUE(radio::sim().test.transmitting);
  EXPECT_EQ(attr(21, 7), WINDOW);
  EXPECT_EQ(attr(21, 8), BORDER);  // TX
  radio::clear_transcript();
  key(key_f(2));
  EXPECT_EQ(sent(), TRANSMIT_OFF);
  EXPECT_FALSE(radio::sim().test.transmitting);
  EXPECT_EQ(attr(21, 7), BORDER);

  // The signalling number the same way; Up with the transmitter on takes it off first.
  key(KEY_RIGHT);
  key(KEY_UP);
  key(KEY_UP);
  EXPECT_EQ(text(42, 7, 5), "71.9 ");
  radio::clear_transcript();
  key(KEY_SPACE);
  // Channel 2 was sent by the first transmit on, so moving to the signalling field kept it. Two
  // steps up from 0 give number 2, 71.9, sent as 07 19.
  EXPECT_EQ(sent(), std::string("> 43 | > 02 | < 06 | > 53 | > 07 19 | < 06 | ") + TRANSMIT_ON);
  radio::clear_transcript();
  key(KEY_UP);
  // The new tone is shown but not sent; the next transmit on would carry it.
  EXPECT_EQ(sent(), TRANSMIT_OFF);
  EXPECT_EQ(text(42, 7, 5), "74.4 ");
  EXPECT_FALSE(radio::sim().test.transmitting);
}

TEST_F(TestMode, LeftAndRightShowTheLastSentValuesAgain) {
  open();
  key(KEY_UP);
  key(KEY_UP);
  EXPECT_EQ(text(32, 5, 2), "3 ");
  // Leaving the field drops the unsent 3 and shows channel 1, the one the radio is on.
  key(KEY_RIGHT);
  EXPECT_EQ(text(32, 5, 2), "1 ");
  EXPECT_EQ(text(25, 7, 9), "146.52000");
  EXPECT_EQ(cursor_x(), 52);
  // Down from 0 wraps to the highest number, 38, which is dropped in turn by the move back.
  key(KEY_DOWN);
  EXPECT_EQ(text(52, 6, 2), "38");
  key(KEY_LEFT);
  EXPECT_EQ(text(52, 6, 2), "0 ");
  EXPECT_EQ(text(42, 7, 5), "None ");
  EXPECT_EQ(cursor_x(), 32);
  EXPECT_EQ(sent(), "");
}

TEST_F(TestMode, EscWithTheTransmitterOnTakesItOffBeforeTheClosingRead) {
  open();
  key(KEY_SPACE);
  radio::clear_transcript();
  // clear_transcript leaves the send times alone, so the bytes of the Esc are found by their
  // offset from here.
  size_t before = radio::send_times().size();
  key(KEY_ESC);
  ASSERT_TRUE(finished());
  EXPECT_EQ(sent(), std::string(TRANSMIT_OFF) + " | " + closing_read());
  EXPECT_EQ(g.screen.command, CMD_ESC);
  EXPECT_FALSE(radio::line_open());
  EXPECT_FALSE(radio::sim().test.transmitting);
  EXPECT_EQ(radio::sim().test.left_on, 0);
  // 'K' 11 02 with 02 paced, then 'R' paced, 03 F8, a tick, 08.
  const auto& at = radio::send_times();
  // Three bytes for the transmit off, then 'R', two address bytes, the length and the final 06
  // make 8. The indexes below rely on this, hence the ASSERT.
  ASSERT_EQ(at.size(), before + 8);
  EXPECT_GE(at[before + 3] - at[before + 2], TICK_US - 1);  // after 02, before 'R'
  EXPECT_GE(at[before + 4] - at[before + 3], TICK_US - 1);  // after 'R'
  EXPECT_GE(at[before + 6] - at[before + 5], TICK_US - 1);  // between F8 and 08
}

TEST_F(TestMode, AltLeavesWithTheClosingReadOntoTheScreenBehind) {
  start([] {
    // Dots fill the screen before the test mode draws on it, so the last check can tell that the
    // cells under the window came back.
    save_layer(0);
    fill_chars(0, '.');
    show_layer(0);
    test_mode();
  });
  radio::clear_transcript();
  tap_alt();
  ASSERT_TRUE(finished());
  // The transmitter was not switched on, so no transmit off comes before the read.
  EXPECT_EQ(sent(), closing_read());
  EXPECT_EQ(g.screen.command, CMD_ALT_TAP);
  EXPECT_EQ(text(18, 5, 49), std::string(49, '.'));
}

// What the radio reports doing, a line each (the simulated radio's notes).
std::string radio_report;
void take_note(void*, const char* line) { radio_report += std::string(line) + "\n"; }
std::string last_line(const std::string& lines) {
  return lines.substr(lines.rfind('\n', lines.size() - 2) + 1);
}

// A transmit off that failed before a Retry goes out once more after the closing read, so that
// the radio is not left transmitting. When that one fails too, it is a link failure as any other:
// Check connection, and Retry sends it again.
TEST_F(TestMode, EscWhenTransmitOffFailsAndRetryReadsThenTakesTheTransmitterOff) {
  for (bool fails_again : {false, true}) {
    SCOPED_TRACE(fails_again ? "the transmit off after the read fails too" : "it goes through");
    SetUp();
    open();
    key(KEY_SPACE);
    radio_report.clear();
    radio::sim().note = take_note;
    radio::hold_transmitter(true);
    key(KEY_ESC);
    EXPECT_TRUE(shows("Check connection. Retry or Cancel ?"));
    EXPECT_TRUE(radio::sim().test.transmitting);
    radio::hold_transmitter(false);
    static bool read_sent;  // the line sticks again after the closing read's request
    read_sent = false;
    if (fails_again)
      radio::on_send([](uint8_t first) {
        if (first == 0x52) read_sent = true;
        if (first == 0x4B && read_sent) radio::hold_transmitter(true);
      });
    radio::clear_transcript();
    key(KEY_ENTER);  // Retry: the closing read, then transmit off
    if (fails_again) {
      EXPECT_TRUE(shows("Check connection. Retry or Cancel ?"));
      EXPECT_EQ(beeps(), 4);
      EXPECT_EQ(sent().rfind(closing_read(), 0), 0u) << sent();
      radio::on_send(nullptr);
      radio::hold_transmitter(false);
      radio::clear_transcript();
      key(KEY_ENTER);  // Retry
      ASSERT_TRUE(finished());
      EXPECT_EQ(sent(), TRANSMIT_OFF);
    } else {
      ASSERT_TRUE(finished());
      EXPECT_EQ(sent(), closing_read() + " | " + TRANSMIT_OFF);
    }
    EXPECT_EQ(g.screen.command, CMD_ESC);
    EXPECT_EQ(g.test.transmit, 0);
    EXPECT_FALSE(radio::line_open());
    EXPECT_EQ(radio::sim().test.left_on, 0);
    EXPECT_EQ(last_line(radio_report), "transmitter off\n") << radio_report;
    TearDown();
  }
}

TEST_F(TestMode, NoUsableEntryInTheDataOrTheRadioIsNoTestFrequency) {
  for (bool radio_empty : {false, true}) {
    SCOPED_TRACE(radio_empty ? "the radio's table is empty" : "the data's table is empty");
    // Each round needs a fresh radio and fresh data, as the round before wiped one of the tables.
    // The wipe comes after read_radio, so just one side is empty.
    radio::reset(SIM_VHF);
    radio::enter_programming();
    sim_demo_image(radio::sim().eeprom);
    read_radio();
    uint8_t* table = radio_empty ? radio::sim().eeprom : g.model.edit;
    std::memset(table + 0x110, 0xFF, 0xF0);
    start([] { test_mode(); });
    EXPECT_TRUE(shows("Test frequency is none."));
    EXPECT_TRUE(shows("Press any key."));
    // The radio's table is read in full, 30 blocks, even when it is the program's own table that
    // is empty.
    EXPECT_EQ(count(sent(), "> 52"), 30);  // the table only: no tuning data, no test state
    key(KEY_ENTER);
    ASSERT_TRUE(finished());
    EXPECT_FALSE(radio::line_open());
    EXPECT_FALSE(radio::sim().test_state);
  }
}

TEST_F(TestMode, DataNotReadFromThisRadioAskForAReadFirst) {
  g.model.edit[0x3D1] = 'U';  // another destination
  start([] { test_mode(); });
  EXPECT_TRUE(shows("Model name mismatch"));
  EXPECT_TRUE(shows("Execute read from radio."));
  EXPECT_TRUE(shows("Press any key."));
  // The mismatch ends the entry before a single block is asked for.
  EXPECT_EQ(count(sent(), "> 52"), 0);
  key(KEY_ENTER);
  ASSERT_TRUE(finished());
  EXPECT_FALSE(radio::line_open());
}

TEST_F(TestMode, LinkFailuresOnTheWayInOfferARetryWithAFreshLink) {
  radio::fail_open("/dev/ttyUSB0: No such file or directory");
  start([] { test_mode(); });
  EXPECT_TRUE(shows("Check connection. Retry or Cancel ?"));
  EXPECT_EQ(text(2, 24, 39), "/dev/ttyUSB0: No such file or directory");
  radio::fail_open("");
  // The identify answer is 8 bytes and an 06, which makes 9; a block is 4 head bytes, 8 data bytes
  // and an 06, which makes 13. The radio falls silent after 61 more bytes, in the middle of the
  // table.
  radio::sim().silent_after = radio::sim().answered + 9 + 13 * 4;  // identify, four blocks, then silence
  key(KEY_ENTER);
  EXPECT_TRUE(shows("Check connection. Retry or Cancel ?"));
  EXPECT_EQ(attr(21, 8), MESSAGE);  // the error layout: the title on row 8
  EXPECT_EQ(text(20, 8, 42).find("Error !!"), 17u);
  radio::sim().silent_after = -1;
  key(KEY_ENTER);
  EXPECT_TRUE(shows("Test Mode Channel & Signalling"));
  EXPECT_EQ(text(20, 12, 40), std::string(40, ' ')) << screen();  // nothing left of any wait box
  // A failed open is not counted, so the two are the attempt that fell silent and the one that
  // succeeded.
  EXPECT_EQ(radio::opens(), 2);                                   // the first attempt found no port
}

// The cable pulled while the test mode runs: the question's status row says so.
TEST_F(TestMode, APulledCableIsSaidOnTheStatusRow) {
  map_port(0, "/dev/ttyUSB0");
  open();
  radio::sim().hang_up_after = radio::sim().answered;  // nothing more comes: the line hangs up
  key(KEY_SPACE);
  EXPECT_TRUE(shows("Check connection. Retry or Cancel ?"));
  EXPECT_EQ(text(2, 24, 38), "/dev/ttyUSB0: the cable was unplugged ") << row(24);
  key(key_for_char('c'));
  ASSERT_TRUE(finished());
  map_port(0, "");
}

// A Cancel with the transmitter on makes one more, silent, attempt to take it off.
TEST_F(TestMode, CancelOfALinkFailureTakesTheTransmitterOffFirst) {
  open();
  key(KEY_SPACE);
  radio::hold_transmitter(true);  // the radio hears nothing of the transmit off
  // A step with the transmitter on must first take it off, and that request cannot leave the held
  // line.
  key(KEY_UP);
  EXPECT_TRUE(shows("Check connection. Retry or Cancel ?"));
  EXPECT_EQ(beeps(), 2);
  EXPECT_TRUE(radio::sim().test.transmitting);
  // Let go before the Cancel, so that its last attempt can reach the radio.
  radio::hold_transmitter(false);
  radio::clear_transcript();
  key(key_for_char('c'));
  ASSERT_TRUE(finished());
  EXPECT_EQ(sent(), TRANSMIT_OFF);  // and no closing read
  EXPECT_EQ(g.test.transmit, 0);
  EXPECT_FALSE(radio::sim().test.transmitting);
  EXPECT_EQ(radio::sim().test.left_on, 0);
  EXPECT_EQ(beeps(), 2);  // the last attempt reports nothing
}

TEST_F(TestMode, F5PrintsTheTuningData) {
  open();
  key(key_f(5));
  // The fixture's print hook does no more than count, so this checks that the key reaches it once,
  // not what is printed.
  EXPECT_EQ(prints, 1);
  EXPECT_TRUE(shows("Test Mode Channel & Signalling"));
  EXPECT_EQ(g.screen.menu_path, PATH_TEST_MODE);
}

}  // namespace
