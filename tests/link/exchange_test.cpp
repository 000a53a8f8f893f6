// SPDX-License-Identifier: GPL-3.0-or-later
// The serial link and the protocol exchanges, byte by byte against the simulated radio on the
// virtual clock.
#include <cstring>
#include <string>

#include "core/state.hpp"
#include "host/clock.hpp"
#include "link/transfer.hpp"
#include "link/serial_link.hpp"
#include "support/harness.hpp"
#include "support/headless.hpp"
#include "support/radio.hpp"

namespace {

constexpr uint64_t TICK_US = 54925;  // 65536 / 1193180 s

// The VHF radio's type answer: "R1744", the fixed byte, no destination.
const char VHF_ANSWER[] = "52 31 37 34 34 F0 00 00";

struct Exchange : harness::Fixture {
  void SetUp() override {
    harness::Fixture::SetUp();
    radio::reset(SIM_VHF);
  }
  // The edit data name a radio: model code, the fixed byte, destination.
  static void edit_names(const char* model, uint8_t fixed, const char* destination) {
    std::memcpy(g.model.edit + 0x3D3, model, 5);
    g.model.edit[0x3D2] = fixed;
    g.model.edit[0x3D1] = uint8_t(destination[0]);
    g.model.edit[0x3D0] = uint8_t(destination[1]);
  }
  static std::string hex8(const uint8_t* p) { return radio::hex({p, p + 8}); }
};

TEST_F(Exchange, BlockReadIsTheRequestTheAnswerAndTwoAcknowledges) {
  radio::enter_programming();
  for (int i = 0; i < 8; i++) radio::sim().eeprom[0x1A8 + i] = uint8_t(0xA0 + i);
  ASSERT_EQ(link_start(), 0);
  uint8_t block[8];
  EXPECT_EQ(radio_read_block(0x1A8, block), 0);
  EXPECT_EQ(radio::transcript(),
            "> 52 | > 01 A8 | > 08 | < 57 01 A8 08 A0 A1 A2 A3 A4 A5 A6 A7 | > 06 | < 06");
  EXPECT_EQ(hex8(block), "A0 A1 A2 A3 A4 A5 A6 A7");
}

TEST_F(Exchange, BlockWriteSendsTheBlockAndTakesTheAcknowledge) {
  radio::enter_programming();
  ASSERT_EQ(link_start(), 0);
  const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(radio_write_block(0x1A8, data), 0);
  EXPECT_EQ(radio::transcript(), "> 57 | > 01 A8 | > 08 | > 01 02 03 04 05 06 07 08 | < 06");
  EXPECT_EQ(hex8(radio::sim().eeprom + 0x1A8), "01 02 03 04 05 06 07 08");
}

TEST_F(Exchange, RadioInProgrammingModeIsIdentifiedWithoutProgram) {
  radio::enter_programming();
  EXPECT_EQ(radio_connect(CONNECT_READ), CONNECT_OK);
  EXPECT_EQ(radio::transcript(), std::string("> 02 | < ") + VHF_ANSWER + " | > 06 | < 06");
}

TEST_F(Exchange, RadioNotInProgrammingModeGetsProgramPacedThenIdentify) {
  EXPECT_EQ(radio_connect(CONNECT_READ), CONNECT_OK);
  EXPECT_EQ(radio::transcript(),
            std::string("> 02 | > 50 52 4F 47 52 41 4D | < 06 | > 02 | < ") + VHF_ANSWER + " | > 06 | < 06");
  // "PROGRAM" leaves one byte a tick: bytes 1..7 of the program's output.
  const auto& at = radio::send_times();
  ASSERT_GE(at.size(), 8u);
  for (int i = 2; i <= 7; i++) EXPECT_GE(at[i] - at[i - 1], TICK_US - 1) << i;
}

TEST_F(Exchange, SilenceEndsAnAnswerAtTheFifthTickOrTheNineteenthWithTheLongFlag) {
  // The radio is not in programming mode and stays silent.
  for (int long_answer : {0, 1}) {
    ASSERT_EQ(link_start(), 0);
    g.link.long_answer = uint8_t(long_answer);
    wait_bios_tick();
    uint32_t start = ticks();
    uint8_t b;
    EXPECT_EQ(link_receive(&b, 1), 1);
    EXPECT_EQ(ticks() - start, long_answer ? 19u : 5u);
    link_close();
  }
}

TEST_F(Exchange, TransmitterThatTakesNoByteFailsTheSendAtTheEighteenthTick) {
  radio::enter_programming();
  ASSERT_EQ(link_start(), 0);
  radio::hold_transmitter(true);
  wait_bios_tick();
  uint32_t start = ticks();
  EXPECT_EQ(link_put_byte(0x02), -1);
  EXPECT_EQ(ticks() - start, 18u);
  uint8_t answer[8];
  EXPECT_EQ(radio_identify(answer), 1);
  EXPECT_EQ(radio::transcript(), "");
  radio::hold_transmitter(false);
  EXPECT_EQ(radio_identify(answer), 0);
  link_close();
  radio::hold_transmitter(true);
  EXPECT_EQ(radio_connect(CONNECT_READ), CONNECT_LINK_FAILED);
}

TEST_F(Exchange, AnAnswerStartingJustBeforeTheLimitIsTaken) {
  // The identify answer begins late: in the last tick the limit allows, or one tick later.
  const struct {
    int long_answer;
    int tick;
    int result;
  } cases[] = {{0, 4, 0}, {0, 5, 1}, {1, 18, 0}, {1, 19, 1}};
  for (const auto& c : cases) {
    radio::reset(SIM_VHF);
    radio::enter_programming();
    ASSERT_EQ(link_start(), 0);
    g.link.long_answer = uint8_t(c.long_answer);
    wait_bios_tick();
    // The request reaches the radio one byte time on, the answer's first byte one more after
    // the latency: let it arrive 1 ms into the wanted tick.
    radio::sim().latency_us = uint32_t(c.tick * TICK_US + 1000 - 2 * SIM_BYTE_US);
    const uint8_t identify = 0x02;
    ASSERT_EQ(link_send(&identify, 1, false), 0);
    uint8_t answer[8];
    EXPECT_EQ(link_receive(answer, 8), c.result) << "tick " << c.tick;
    link_close();
  }
}

TEST_F(Exchange, AByteArrivingBetweenTwoSendsIsLost) {
  radio::enter_programming();
  ASSERT_EQ(link_start(), 0);
  // Once in the receive ring, and once still waiting on the line.
  for (bool in_ring : {true, false}) {
    radio::clear_transcript();
    radio::inject(0x55);
    if (in_ring) {
      EXPECT_EQ(link_available(), 1);
    }
    uint8_t answer[8];
    EXPECT_EQ(radio_identify(answer), 0);
    EXPECT_EQ(radio::hex({answer, answer + 8}), VHF_ANSWER);
    EXPECT_EQ(radio::transcript(),
              std::string(in_ring ? "< 55" : "~ 55") + " | > 02 | < " + VHF_ANSWER + " | > 06 | < 06");
  }
}

TEST_F(Exchange, EmptyRingGivesMinusOneAndStaysEmpty) {
  ASSERT_EQ(link_start(), 0);
  EXPECT_EQ(link_get_byte(), -1);
  EXPECT_EQ(link_available(), 0);
  radio::inject(0x42);
  EXPECT_EQ(link_get_byte(), 0x42);
  EXPECT_EQ(link_get_byte(), -1);
}

TEST_F(Exchange, WrongAnswerHeaderFailsTheRead) {
  // Header bytes 0..3 of the answer to a read of 0x1A8, each in turn wrong.
  for (int wrong = 0; wrong < 4; wrong++) {
    radio::reset(SIM_VHF);
    radio::enter_programming();
    radio::sim().wrong_at = wrong;
    radio::sim().wrong_value = 0x58;
    ASSERT_EQ(link_start(), 0);
    uint8_t block[8];
    EXPECT_EQ(radio_read_block(0x1A8, block), 1) << wrong;
    // Nothing is acknowledged after a wrong header.
    std::string t = radio::transcript();
    EXPECT_EQ(t.find("> 06"), std::string::npos) << t;
    link_close();
  }
}

TEST_F(Exchange, RadioFallingSilentMidAnswerFailsTheRead) {
  radio::enter_programming();
  radio::sim().silent_after = 7;  // the header and 3 of the 8 data bytes
  ASSERT_EQ(link_start(), 0);
  uint8_t block[8];
  EXPECT_EQ(radio_read_block(0x100, block), 1);
  EXPECT_EQ(radio::transcript(), "> 52 | > 01 00 | > 08 | < 57 01 00 08 FF FF FF");
}

TEST_F(Exchange, ModemLinesFollowTheOpenAndCloseSequence) {
  ASSERT_EQ(link_start(), 0);
  EXPECT_EQ(radio::modem_lines(), "DTR- RTS+, DTR- RTS-, DTR+ RTS-");
  EXPECT_EQ(radio::speed(), 9600u);
  EXPECT_EQ(g.link.last_speed, 9600u);
  link_close();
  EXPECT_EQ(radio::modem_lines(), "DTR- RTS+, DTR- RTS-, DTR+ RTS-, DTR+ RTS-");
  EXPECT_FALSE(radio::line_open());
  EXPECT_EQ(g.link.last_speed, 9600u);  // outlives the close
}

TEST_F(Exchange, LineThatDoesNotOpenFailsTheStartAndCloseDoesNothing) {
  radio::fail_open("/dev/ttyUSB0: Permission denied");
  EXPECT_EQ(link_start(), 1);
  EXPECT_STREQ(g.link.reason, "/dev/ttyUSB0: Permission denied");
  EXPECT_EQ(g.link.open, 0);
  uint64_t before = virtual_us();
  link_close();
  EXPECT_EQ(virtual_us(), before);
  EXPECT_EQ(radio_connect(CONNECT_READ), CONNECT_LINK_FAILED);
  radio::fail_open("");
  EXPECT_EQ(link_start(), 0);
  EXPECT_STREQ(g.link.reason, "");
}

TEST_F(Exchange, MakerWordIsAnsweredWithinTheLongLimitAndClearsTheFlag) {
  ASSERT_EQ(link_start(), 0);
  EXPECT_EQ(radio_send_maker_word(), 0);  // the radio hears it outside programming mode too
  EXPECT_EQ(g.link.long_answer, 0);
  // The maker word is never printed, not even by a failing check.
  std::string word = sim_maker_word();
  EXPECT_TRUE(radio::transcript() == "> " + radio::hex({word.begin(), word.end()}) + " | < 06");

  // An acknowledge 17 ticks late is still taken; silence fails at the 19th tick.
  radio::reset(SIM_VHF);
  ASSERT_EQ(link_start(), 0);
  radio::sim().latency_us = uint32_t(17 * TICK_US);
  EXPECT_EQ(radio_send_maker_word(), 0);
  radio::sim().silent_after = radio::sim().answered;
  uint32_t start = ticks();
  EXPECT_EQ(radio_send_maker_word(), 1);
  EXPECT_GE(ticks() - start, 19u);
  EXPECT_EQ(g.link.long_answer, 0);
}

TEST_F(Exchange, ConnectAcceptsTheRadioTypeTheKindAsks) {
  const struct {
    const char* name;
    int kind;
    const char* radio;  // model code in the radio, nullptr for a blank radio
    uint8_t radio_fixed;
    const char* radio_destination;
    const char* edit;  // model code in the edit data
    int result;
  } cases[] = {
      {"read VHF whatever the data", CONNECT_READ, "4471R", 0xF0, "E2", "2296R", CONNECT_OK},
      {"read UHF", CONNECT_READ, "2296R", 0xF0, "  ", "4471R", CONNECT_OK},
      {"read blank", CONNECT_READ, nullptr, 0, "", "2296R", CONNECT_WRONG_TYPE},
      {"read another model", CONNECT_READ, "12345", 0xF0, "E2", "12345", CONNECT_WRONG_TYPE},
      {"write blank", CONNECT_WRITE, nullptr, 0, "", "2296R", CONNECT_OK},
      {"write same", CONNECT_WRITE, "2296R", 0xF0, "E2", "2296R", CONNECT_OK},
      {"write low nibble of byte 5 differs", CONNECT_WRITE, "2296R", 0xF7, "E2", "2296R", CONNECT_OK},
      {"write high nibble of byte 5 differs", CONNECT_WRITE, "2296R", 0xE0, "E2", "2296R",
       CONNECT_WRONG_TYPE},
      {"write destination differs", CONNECT_WRITE, "2296R", 0xF0, "E3", "2296R", CONNECT_WRONG_TYPE},
      {"write other model", CONNECT_WRITE, "4471R", 0xF0, "E2", "2296R", CONNECT_WRONG_TYPE},
      {"test exact", CONNECT_TEST, "4471R", 0xF0, "E2", "4471R", CONNECT_OK},
      {"test low nibble differs", CONNECT_TEST, "4471R", 0xF1, "E2", "4471R", CONNECT_NOT_THIS_RADIO},
      {"kind 3", 3, "4471R", 0xF0, "E2", "4471R", CONNECT_BAD_KIND},
  };
  for (const auto& c : cases) {
    radio::reset(c.radio ? SIM_VHF : SIM_BLANK);
    radio::enter_programming();
    Sim& s = radio::sim();
    if (c.radio) {
      std::memcpy(s.eeprom + 0x3D3, c.radio, 5);
      s.eeprom[0x3D2] = c.radio_fixed;
      sim_set_destination(s, c.radio_destination);
    }
    edit_names(c.edit, 0xF0, "E2");
    EXPECT_EQ(radio_connect(c.kind), c.result) << c.name;
    EXPECT_EQ(g.link.open, 1) << c.name;  // the caller closes
    link_close();
  }
}

TEST_F(Exchange, SilentRadioFailsTheConnect) {
  radio::sim().silent_after = 0;
  EXPECT_EQ(radio_connect(CONNECT_READ), CONNECT_LINK_FAILED);
  // identify, PROGRAM, and nothing more: the second identify follows only an acknowledge.
  EXPECT_EQ(radio::transcript(), "> 02 | > 50 52 4F 47 52 41 4D");
}

}  // namespace
