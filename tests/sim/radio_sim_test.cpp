// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated radio: what it answers, when, and its faults; its EEPROM file; the demo image.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <vector>

#include "radio_sim.hpp"

namespace {

// Feeds bytes as a free-running line delivers them from time t; returns when the last arrived.
uint64_t feed(Sim& s, const std::vector<uint8_t>& bytes, uint64_t t) {
  // Carries how long the wire is taken from one byte to the next, so the arrivals move on although
  // t stays the same: from t = 1000, four bytes end at 1000 + 4 * SIM_BYTE_US. It starts at 0 on
  // every call, so calls do not queue behind one another and the caller must space them.
  uint64_t line = 0;
  uint64_t at = t;
  for (uint8_t b : bytes) {
    at = sim_wire_arrival(&line, t);
    sim_receive(s, b, at);
  }
  return at;
}

uint64_t feed(Sim& s, const char* text, uint64_t t) {
  // The length comes from strlen, so the closing zero is not sent and a text cannot carry a zero
  // byte.
  return feed(s, std::vector<uint8_t>(text, text + std::strlen(text)), t);
}

// Everything the radio answers, with the times.
struct Answer {
  // The two vectors run in parallel: due[i] is the time at which bytes[i] was taken.
  std::vector<uint8_t> bytes;
  std::vector<uint64_t> due;
};
Answer drain(Sim& s) {
  Answer a;
  uint64_t due;
  // No clock runs here: each byte is taken at exactly the time sim_pending gives for it. Any
  // earlier and sim_take would return -1, which the cast would turn into a false 0xFF.
  while (sim_pending(s, &due)) {
    a.bytes.push_back(uint8_t(sim_take(s, due)));
    a.due.push_back(due);
  }
  return a;
}

// Takes ints so that characters, hex numbers and int variables can stand in one list; a braced
// list of uint8_t would refuse an int variable as narrowing.
std::vector<uint8_t> bytes(std::initializer_list<int> list) {
  std::vector<uint8_t> v;
  for (int b : list) v.push_back(uint8_t(b));
  return v;
}

struct Radio : ::testing::Test {
  Sim s;
  void SetUp() override { sim_init(s, SIM_VHF); }
};

TEST_F(Radio, HearsOnlyTheWordsBeforeProgrammingMode) {
  feed(s, bytes({0x02}), 0);
  feed(s, bytes({'R', 0x00, 0x00, 0x08}), 10000);
  EXPECT_TRUE(drain(s).bytes.empty());
  // "PROGRAM" a byte a tick, with a stray byte before it.
  uint64_t t = 20000;
  // Calls sim_receive directly because feed would send the bytes back to back. The loop leaves t
  // one step past the last letter, so the next request starts after the word is complete.
  for (const char* c = "xPROGRAM"; *c; c++, t += 54925) sim_receive(s, uint8_t(*c), t);
  EXPECT_EQ(drain(s).bytes, bytes({0x06}));
  EXPECT_TRUE(s.programming);
  feed(s, bytes({0x02}), t);
  // The model's five characters, 0xF0, then the destination, which is two zeros as long as none
  // was set.
  EXPECT_EQ(drain(s).bytes, bytes({'R', '1', '7', '4', '4', 0xF0, 0, 0}));
  feed(s, bytes({0x06}), t + 20000);
  EXPECT_EQ(drain(s).bytes, bytes({0x06}));
}

TEST_F(Radio, AnswersLeaveBackToBackAfterTheLatency) {
  // Setting the flag skips the "PROGRAM" word and its acknowledge, so that what is drained below
  // belongs to the request alone.
  s.programming = true;
  s.latency_us = 3000;
  uint64_t end = feed(s, bytes({'R', 0x01, 0xA8, 0x08}), 1000);
  EXPECT_EQ(end, 1000 + 4 * SIM_BYTE_US);
  Answer a = drain(s);
  // A block answer is a 4-byte head ('W', the address high byte first, the count) and 8 data
  // bytes.
  ASSERT_EQ(a.bytes.size(), 12u);
  EXPECT_EQ(a.bytes[0], 'W');
  // A byte is due when it has crossed the wire whole, so the first one comes a byte time after the
  // latency has passed.
  EXPECT_EQ(a.due[0], end + 3000 + SIM_BYTE_US);
  for (int i = 1; i < 12; i++) EXPECT_EQ(a.due[i] - a.due[i - 1], SIM_BYTE_US);
  // Nothing is due before its time.
  feed(s, bytes({0x06}), a.due[11]);
  uint64_t due;
  ASSERT_TRUE(sim_pending(s, &due));
  EXPECT_EQ(sim_take(s, due - 1), -1);
  EXPECT_EQ(sim_take(s, due), 0x06);
}

TEST_F(Radio, StoresWrittenBlocksAndReadsThemBack) {
  s.programming = true;
  // Address bytes 0x03, 0xF8 mean 0x3F8, so the values 1 to 8 go to 0x3F8 through 0x3FF.
  feed(s, bytes({'W', 0x03, 0xF8, 0x08, 1, 2, 3, 4, 5, 6, 7, 8}), 0);
  EXPECT_EQ(drain(s).bytes, bytes({0x06}));
  EXPECT_TRUE(s.dirty);
  feed(s, bytes({'R', 0x03, 0xF8, 0x08}), 100000);
  // The answer to a read has the form of the write request for the same block, so it equals the
  // bytes sent above.
  EXPECT_EQ(drain(s).bytes, bytes({'W', 0x03, 0xF8, 0x08, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(Radio, ForgetsARequestLeftIncomplete) {
  s.programming = true;
  // The head promises 8 data bytes but 2 come. Without the timeout, the 0x02 that follows would be
  // taken as the third of them and get no answer.
  feed(s, bytes({'W', 0x00, 0x10, 0x08, 1, 2}), 0);
  feed(s, bytes({0x02}), SIM_REQUEST_TIMEOUT_US + 100000);
  EXPECT_EQ(drain(s).bytes.size(), 8u);  // the identify answer, not a write acknowledge
  // Still the value of an unwritten cell: the two bytes that did arrive were not stored.
  EXPECT_EQ(s.eeprom[0x10], 0xFF);
}

TEST_F(Radio, TestCommandsAreAnsweredAfterTheMakerWordUntilTheNextIdentify) {
  const struct {
    std::vector<uint8_t> request, answer;
  } commands[] = {
      {bytes({'C', 3}), bytes({0x06})},
      {bytes({'S', 0x06, 0x70}), bytes({0x06})},
      {bytes({'K', 0x11, 0x01}), bytes({0x06})},
      {bytes({'n'}), bytes({0x06})},
      {bytes({'f', 0x91}), bytes({0x06})},
      {bytes({'P', 0x52}), bytes({0x06})},  // not the start of "PROGRAM" here
      {bytes({'Q', 0x3C}), bytes({0x06})},
      {bytes({'D', 0x46}), bytes({0x06})},
      {bytes({'B', 0x5A}), bytes({'b', 0x5A, 0x06})},
      {bytes({'M', 0x05}), bytes({'G', 0x05, 0x06})},
      {bytes({'m', 0x23}), bytes({'G', 0x23, 0x06})},
  };
  uint64_t t = 0;
  // The first pass over the table expects silence for each request, the second, after the maker
  // word, expects its answer. Each request starts 100 ms after the one before.
  for (const auto& c : commands) {
    feed(s, c.request, t += 100000);
    EXPECT_TRUE(drain(s).bytes.empty()) << c.request[0] << " before the maker word";
  }
  feed(s, sim_maker_word(), t += 100000);
  EXPECT_EQ(drain(s).bytes, bytes({0x06}));
  for (const auto& c : commands) {
    feed(s, c.request, t += 100000);
    EXPECT_EQ(drain(s).bytes, c.answer) << c.request[0];
  }
  feed(s, bytes({0x02}), t += 100000);
  // Throws the identify answer away, so that the check below sees only what 'B' brings, which is
  // nothing.
  drain(s);
  feed(s, bytes({'B', 0x5A}), t += 100000);
  EXPECT_TRUE(drain(s).bytes.empty());
}

// A radio in its test state, and the notes it makes.
struct TestState : Radio {
  uint64_t t = 0;
  std::vector<std::string> notes;
  void SetUp() override {
    Radio::SetUp();
    s.programming = true;
    // The function captures nothing and finds the fixture through the context pointer. That
    // pointer must be set from a TestState*, the type it is cast back to.
    s.note = [](void* self, const char* line) { static_cast<TestState*>(self)->notes.push_back(line); };
    s.note_context = this;
    feed(s, sim_maker_word(), t += 100000);
    drain(s);
    // Entering the test state makes a note of its own; clearing it lets tests compare the whole
    // list.
    notes.clear();
  }
  // One request, 100 ms after the last; its answer.
  std::vector<uint8_t> send(std::initializer_list<int> request) { return drain_after(bytes(request)); }
  std::vector<uint8_t> drain_after(const std::vector<uint8_t>& request) {
    feed(s, request, t += 100000);
    return drain(s).bytes;
  }
  // For how, 1 is a press and 2 a release; the radio acknowledges both.
  void key(int code, int how) { EXPECT_EQ(send({'K', code, how}), bytes({0x06})) << code; }
  void press(int code) { key(code, 1), key(code, 2); }
  // Both keys must be down together, so the second press comes before the first release. Two calls
  // of press() would not make the pair.
  void key_pair() { key(0x13, 1), key(0x17, 1), key(0x13, 2), key(0x17, 2); }
};

TEST_F(TestState, FollowsTheChannelTheToneAndTheTransmitKey) {
  send({'C', 3});
  send({'S', 0x06, 0x70});
  EXPECT_EQ(s.test.channel, 3);
  EXPECT_EQ(s.test.tone[0], 0x06);
  EXPECT_EQ(s.test.tone[1], 0x70);
  key(0x11, 1);
  EXPECT_TRUE(s.test.transmitting);
  key(0x11, 2);
  EXPECT_FALSE(s.test.transmitting);
  send({'S', 0xFF, 0xFF});
  press(0x16);
  // Only presses count, here 0x11 and 0x16; their releases and the other requests do not. The keys
  // are kept in the order pressed, so index 1 is the second.
  EXPECT_EQ(s.test.presses, 2);
  EXPECT_EQ(s.test.keys[1], 0x16);
  EXPECT_EQ(notes, (std::vector<std::string>{"channel 3", "tone 06 70", "key 11 pressed", "transmitter ON",
                                             "key 11 released", "transmitter off", "tone none",
                                             "key 16 pressed", "key 16 released"}));
}

TEST_F(TestState, TheKeyPairSwitchesTheAdjustmentWhoseItemsTransmitButTheSquelchOnes) {
  // The keys to press after the pair, and the item they lead to. Pressing 0x12 once gives item 3,
  // and pressing it again gives item 4; these two do not transmit.
  const struct {
    std::vector<int> keys;
    int item;
    bool transmits;
  } items[] = {
      {{0x17}, 0, true},        {{0x11}, 1, true}, {{0x16}, 2, true}, {{0x12}, 3, false},
      {{0x12, 0x12}, 4, false}, {{0x14}, 5, true}, {{0x15}, 6, true},
  };
  for (const auto& i : items) {
    SCOPED_TRACE(i.item);
    key_pair();
    EXPECT_TRUE(s.test.adjusting);
    EXPECT_FALSE(s.test.transmitting);  // the pair's own keys select nothing
    // press() also releases the key, yet the item goes on transmitting. That holds for 0x11 too:
    // inside the adjustment the release that follows its own press does not end the transmission,
    // as it does outside.
    for (int k : i.keys) press(k);
    EXPECT_EQ(s.test.item, i.item);
    EXPECT_EQ(s.test.transmitting, i.transmits);
    key_pair();
    EXPECT_FALSE(s.test.adjusting);
    EXPECT_FALSE(s.test.transmitting);
  }
  // A release of the transmit key without its press ends what transmits.
  key_pair();
  press(0x16);
  ASSERT_TRUE(s.test.transmitting);
  key(0x11, 2);
  EXPECT_FALSE(s.test.transmitting);
}

TEST_F(TestState, TuningLettersStoreTheirValuesInTheEeprom) {
  const struct {
    int letter, address;
    std::vector<uint8_t> answer;
  } letters[] = {
      {'f', 0x3F7, bytes({0x06})},
      {'P', 0x3F3, bytes({0x06})},
      {'B', 0x3F0, bytes({'b', 0x40, 0x06})},
      {'M', 0x3F1, bytes({'G', 0x40, 0x06})},
      {'m', 0x3F2, bytes({'G', 0x40, 0x06})},
      {'Q', 0x3F8, bytes({0x06})},
      {'D', 0x3F9, bytes({0x06})},
  };
  for (const auto& l : letters) {
    // Cleared for every letter, so that each store has to set it again and an earlier one cannot
    // hide a missing mark.
    s.dirty = false;
    EXPECT_EQ(send({l.letter, 0x40}), l.answer) << char(l.letter);
    EXPECT_EQ(s.eeprom[l.address], 0x40) << char(l.letter);
    EXPECT_EQ(sim_tuning_address(uint8_t(l.letter)), l.address);
    EXPECT_TRUE(s.dirty);
  }
  EXPECT_EQ(s.test.tunings, 7);
  EXPECT_EQ(notes.back(), "tuning D 40 (EEPROM 3F9)");
  EXPECT_EQ(sim_tuning_address('X'), -1);
}

TEST_F(TestState, TheMakerWordAndTheSwitchingPressAnswerSlowly) {
  // Set only now, after SetUp has sent its own maker word, so the word below is the first to be
  // slow, and it is slow although the radio is already in its test state.
  s.slow_us = 600000;
  uint64_t end = feed(s, sim_maker_word(), t += 100000);
  Answer a = drain(s);
  ASSERT_EQ(a.bytes, bytes({0x06}));
  EXPECT_EQ(a.due[0], end + 600000 + SIM_BYTE_US);
  // 0x13 alone answers at once; 0x17, pressed while 0x13 is still down, completes the pair and
  // takes the slow time. The steps of one second leave room for the 600 ms answer.
  for (int code : {0x13, 0x17}) {
    end = feed(s, bytes({'K', code, 1}), t += 1000000);
    a = drain(s);
    EXPECT_EQ(a.due[0] - end, (code == 0x17 ? 600000 : 0) + SIM_BYTE_US) << code;
  }
}

// After its test state a radio still transmitting hears its keys until the transmitter is off,
// and nothing else of the test state.
TEST_F(TestState, EndsWithABlockReadAndCountsASessionLeftTransmitting) {
  // Pressed and not released, so the session ends with the transmitter on.
  key(0x11, 1);
  sim_end_session(s);
  EXPECT_EQ(s.test.left_on, 1);
  EXPECT_EQ(notes.back(), "the session ended with the transmitter ON");
  EXPECT_EQ(send({'R', 0x03, 0xF8, 0x08}).size(), 12u);
  EXPECT_FALSE(s.test_state);
  EXPECT_EQ(notes.back(), "test state off");
  EXPECT_TRUE(send({'C', 3}).empty());
  EXPECT_EQ(s.test.channel, 0);
  EXPECT_EQ(send({'K', 0x11, 0x02}), bytes({0x06}));
  EXPECT_FALSE(s.test.transmitting);
  EXPECT_EQ(notes.back(), "transmitter off");
  EXPECT_TRUE(send({'K', 0x11, 0x01}).empty());  // no longer heard
  EXPECT_FALSE(s.test.transmitting);
  feed(s, sim_maker_word(), t += 100000);
  drain(s);
  key(0x11, 2);
  sim_end_session(s);
  // Still 1: this session released the key before it ended, so it adds nothing to the count.
  EXPECT_EQ(s.test.left_on, 1);
}

TEST_F(Radio, EraseTakesItsTime) {
  s.programming = true;
  s.erase_us = 2000000;
  uint64_t end = feed(s, "E2P", 0);
  Answer a = drain(s);
  ASSERT_EQ(a.bytes, bytes({0x06}));
  EXPECT_EQ(a.due[0], end + 2000000 + SIM_BYTE_US);
  for (int i = 0; i < SIM_EEPROM_SIZE; i++) ASSERT_EQ(s.eeprom[i], 0xFF);
  // One second after the erase is over, so the request does not fall into it.
  feed(s, bytes({0x02}), end + 3000000);
  EXPECT_EQ(drain(s).bytes, std::vector<uint8_t>(8, 0xFF));  // now a blank radio
}

TEST_F(Radio, FaultsSilenceAndAWrongByte) {
  s.programming = true;
  // Answer bytes are counted from 0 across all requests, not anew for each: the identify answer is
  // bytes 0 to 7, so byte 2 is its '7'. With silent_after at 10, bytes 0 to 9 still go out.
  s.wrong_at = 2;
  s.wrong_value = 0x99;
  s.silent_after = 10;
  feed(s, bytes({0x02}), 0);
  EXPECT_EQ(drain(s).bytes, bytes({'R', '1', 0x99, '4', '4', 0xF0, 0, 0}));
  feed(s, bytes({0x06}), 100000);
  EXPECT_EQ(drain(s).bytes, bytes({0x06}));  // answer byte 8
  feed(s, bytes({'R', 0, 0, 8}), 200000);
  EXPECT_EQ(drain(s).bytes, bytes({'W'}));  // byte 9, then silence
}

TEST_F(Radio, ModelsAndDestination) {
  const struct {
    SimModel model;
    const char* answer;
  } models[] = {{SIM_VHF, "R1744"}, {SIM_UHF, "R6922"}, {SIM_NONE, "R5188"}};
  for (const auto& m : models) {
    // Each model starts from a new sim_init, so the destination and programming mode are set again
    // after it.
    sim_init(s, m.model);
    sim_set_destination(s, "E2");
    s.programming = true;
    feed(s, bytes({0x02}), 0);
    std::vector<uint8_t> want(m.answer, m.answer + 5);
    for (int b : {0xF0, int('E'), int('2')}) want.push_back(uint8_t(b));
    EXPECT_EQ(drain(s).bytes, want) << m.answer;
  }
}

TEST(RadioFile, SavesAndLoadsTheEepromAndRefusesOtherSizes) {
  // An array and not a pointer to a literal, because mkdtemp writes the name it chose over the
  // X's.
  char dir[] = "/tmp/ht880-sim-test-XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  std::string path = std::string(dir) + "/radio.eep";
  Sim a, b;
  sim_init(a, SIM_UHF);
  // The cast keeps the low 8 bits, so the pattern passes through all 256 values: i = 19 gives 247,
  // i = 20 gives 260 - 256 = 4.
  for (int i = 0; i < SIM_EEPROM_SIZE; i++) a.eeprom[i] = uint8_t(i * 13);
  ASSERT_EQ(sim_save(a, path.c_str()), 0);
  sim_init(b, SIM_VHF);
  ASSERT_EQ(sim_load(b, path.c_str()), 0);
  EXPECT_EQ(std::memcmp(a.eeprom, b.eeprom, SIM_EEPROM_SIZE), 0);
  EXPECT_EQ(access((path + ".new").c_str(), F_OK), -1);

  // One byte short of 1024 and one byte over it.
  for (size_t size : {size_t(1023), size_t(1025)}) {
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
    sim_init(b, SIM_VHF);
    EXPECT_EQ(sim_load(b, path.c_str()), -1) << size;
    // A refused file must leave the EEPROM as sim_init made it; an 'x' here would mean that part
    // of the file got in.
    EXPECT_EQ(b.eeprom[0], 0xFF);
  }
  unlink(path.c_str());
  EXPECT_EQ(sim_load(b, path.c_str()), -1);
  rmdir(dir);
}

// data/demo.eep is made by sim_demo_image; VRC38T_WRITE_DEMO=1 writes it anew.
TEST(DemoImage, TheCommittedFileIsTheGeneratedImage) {
  // Cuts the source path at its last "/tests/": /src/tests/sim/radio_sim_test.cpp gives
  // /src/data/demo.eep. The build must therefore pass the compiler a path with a directory before
  // tests.
  std::string path =
      std::string(__FILE__).substr(0, std::string(__FILE__).rfind("/tests/")) + "/data/demo.eep";
  Sim generated, file;
  sim_init(generated, SIM_VHF);
  sim_demo_image(generated.eeprom);
  // Any value counts, even an empty one. The file is written before it is loaded, so the
  // comparison then checks the new file.
  if (std::getenv("VRC38T_WRITE_DEMO")) {
    ASSERT_EQ(sim_save(generated, path.c_str()), 0);
  }
  ASSERT_EQ(sim_load(file, path.c_str()), 0) << path;
  EXPECT_EQ(std::memcmp(generated.eeprom, file.eeprom, SIM_EEPROM_SIZE), 0);
  // A VHF radio with destination E2 whose channels take their frequencies from the table.
  EXPECT_EQ(std::memcmp(file.eeprom + 0x3D0,
                        "2E\xF0"
                        "4471R",
                        8),
            0);
  for (int c = 0; c < 6; c++) {
    // Entries count from 1, so entry 3 lies at 0x110 + 16 * 2 = 0x130. The assertion stops a 0,
    // which would point before the table. Only the first 8 bytes of each 16-byte record must
    // agree.
    int entry = file.eeprom[0x280 + c];
    ASSERT_GE(entry, 1);
    EXPECT_EQ(std::memcmp(file.eeprom + 0x10 + 16 * c, file.eeprom + 0x110 + 16 * (entry - 1), 8), 0);
  }
}

}  // namespace
