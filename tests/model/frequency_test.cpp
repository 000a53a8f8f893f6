// SPDX-License-Identifier: GPL-3.0-or-later
// Frequencies: BCD to text, clamping a typed frequency, rounding to the channel step.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/state.hpp"
#include "model/frequency.hpp"
#include "model/image.hpp"
#include "support/harness.hpp"

namespace {

struct FrequencyTest : harness::Fixture {
  void SetUp() override {
    harness::Fixture::SetUp();
    std::memset(g.model.edit, 0xFF, IMAGE_SIZE);
  }
};

uint8_t* slot_bytes(int slot) { return g.model.edit + 0x010 + 16 * slot; }

// The test's own BCD of a value in 10 Hz units.
void bcd(uint32_t v, uint8_t* p) {
  for (int i = 0; i < 4; i++, v /= 100) p[i] = uint8_t((v / 10 % 10) * 16 + v % 10);
}

uint32_t stored_value(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; i--) v = v * 100 + (p[i] >> 4) * 10 + (p[i] & 15);
  return v;
}

std::string frequency_text(int slot, int which) {
  char text[FREQUENCY_TEXT_SIZE];
  format_frequency(slot, which, text);
  return text;
}

TEST_F(FrequencyTest, FormatFrequency) {
  uint8_t* ch = slot_bytes(2);
  const uint8_t rx[4] = {0x00, 0x25, 0x51, 0x15};
  std::memcpy(ch, rx, 4);
  EXPECT_EQ(frequency_text(2, 0), "155.12500");
  EXPECT_EQ(frequency_text(2, 1), "         ");  // FF FF FF FF
  const uint8_t tx[4] = {0x50, 0x62, 0x25, 0x46};
  std::memcpy(slot_bytes(16 + 3) + 4, tx, 4);  // frequency table entry 4, the copy
  EXPECT_EQ(frequency_text(19, 1), "462.56250");
  const uint8_t low[4] = {0x01, 0x00, 0x00, 0x00};
  std::memcpy(ch + 4, low, 4);
  EXPECT_EQ(frequency_text(2, 1), " 0.00001");
  // Not BCD: the text is cut to the 9 characters of the field.
  const uint8_t junk[4] = {0xFF, 0xFF, 0xFF, 0xFE};
  std::memcpy(ch, junk, 4);
  EXPECT_EQ(frequency_text(2, 0).size(), 9u);
}

// Every value of every step grid from 100 to 550 MHz: BCD, and the text back.
TEST_F(FrequencyTest, EncodeAndFormatSweep) {
  for (uint32_t grid : {500u, 625u, 1000u, 1250u}) {
    for (uint32_t v = (10000000 + grid - 1) / grid * grid; v <= 55000000; v += grid) {
      uint8_t want[4];
      bcd(v, want);
      encode_bcd_frequency(v, slot_bytes(7));
      ASSERT_EQ(std::memcmp(slot_bytes(7), want, 4), 0) << v;
      char expected[16];
      std::snprintf(expected, sizeof expected, "%3u.%05u", v / 100000, v % 100000);
      ASSERT_EQ(frequency_text(7, 0), expected) << "grid " << grid;
    }
  }
}

TEST_F(FrequencyTest, ClampFrequencyText) {
  struct Case {
    const char* typed;
    const char* result;
    int beeps;
  };
  const Case cases[] = {
      {"90", "100.00000", 1},        {"600", "550.00000", 1},    {"99.99999", "100.00000", 1},
      {"550.00001", "550.00000", 1}, {"100", "100.00000", 0},    {"550", "550.00000", 0},
      {"155.125", "155.12500", 0},   {"146.52", "146.52000", 0}, {"", "100.00000", 1},
      {"abc", "100.00000", 1},
  };
  for (const Case& c : cases) {
    harness::reset();
    char text[FREQUENCY_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%s", c.typed);
    clamp_frequency_text(text);
    EXPECT_STREQ(text, c.result) << c.typed;
    EXPECT_EQ(harness::beeps(), c.beeps) << c.typed;
  }
}

TEST_F(FrequencyTest, StoreTableFrequencyRoundsToTheStep) {
  struct Case {
    const char* text;
    uint8_t step;  // step code before
    const char* model;
    uint32_t value;  // 10 Hz units stored
    uint8_t want_step;
  };
  const Case cases[] = {
      {"155.12500", 0, "2296R", 15512500, 0},
      {"155.12500", 2, "2296R", 15513000, 2},  // remainder 500 rounds up
      {"155.12400", 2, "2296R", 15512000, 2},
      {"155.13000", 3, "2296R", 15512500, 3},  // remainder 500 below 625
      {"155.13125", 3, "2296R", 15513750, 3},  // remainder 625 rounds up
      {"155.12749", 0, "2296R", 15512500, 0},
      {"155.12750", 0, "2296R", 15513000, 0},
      // 5 kHz remainder 340, 6.25 kHz remainder 465: equal distances give 6.25 kHz.
      {"155.12340", 0xFF, "2296R", 15512500, 1},
      {"155.12340", 0xFF, "4471R", 15512500, 1},
      // 6.25 kHz remainder 0, 5 kHz remainder 250.
      {"462.56250", 0xFF, "2296R", 46256250, 1},
      {"462.56250", 0xFF, "4471R", 46256250, 1},
      // 5 kHz remainder 0, 6.25 kHz remainder 125.
      {"146.52000", 0xFF, "2296R", 14652000, 0},
      {"146.52000", 1, "4471R", 14652000, 0},  // step 6.25 kHz is chosen again too
      // On both grids: the model decides by its third character.
      {"450.00000", 0xFF, "4471R", 45000000, 0},
      {"450.00000", 0xFF, "2296R", 45000000, 1},
      {"450.00000", 0xFF, "ZZ7ZZ", 45000000, 0},
      {"450.00000", 1, "44X1R", 45000000, 1},
      {"450.00000", 7, "4471R", 45000000, 0},
      // Nearer the 5 kHz grid.
      {"155.12900", 0xFF, "2296R", 15513000, 0},
      // Texts whose value times 100000.0 falls just short of the whole number (13619999.99...):
      // on both grids, as they are.
      {"136.20000", 0xFF, "4471R", 13620000, 0},
      {"137.45000", 0xFF, "4471R", 13745000, 0},
      {"136.20000", 0xFF, "2296R", 13620000, 1},
      {"155.12500", 0xFF, "4471R", 15512500, 0},
  };
  for (const Case& c : cases) {
    uint8_t* p = slot_bytes(16 + 4);
    std::memset(p, 0xFF, 16);
    p[8] = 0x12, p[12] = 0x34, p[14] = 0x56, p[15] = 0x78;
    p[13] = c.step;
    std::memcpy(g.model.edit + 0x3D3, c.model, 5);
    ASSERT_EQ(store_table_frequency(4, c.text), 0) << c.text;
    EXPECT_EQ(stored_value(p), c.value) << c.text << " step " << int(c.step) << " " << c.model;
    EXPECT_EQ(std::memcmp(p, p + 4, 4), 0) << c.text;
    EXPECT_EQ(p[13], c.want_step) << c.text << " step " << int(c.step) << " " << c.model;
    EXPECT_EQ(p[8], 0x12);
    EXPECT_EQ(p[12], 0x34);
    EXPECT_EQ(p[14], 0x56);
    EXPECT_EQ(p[15], 0x78);
  }
  // The bytes, least significant first.
  slot_bytes(16)[13] = 0;
  store_table_frequency(0, "155.12500");
  const uint8_t want[8] = {0x00, 0x25, 0x51, 0x15, 0x00, 0x25, 0x51, 0x15};
  EXPECT_EQ(std::memcmp(slot_bytes(16), want, 8), 0);
  EXPECT_EQ(frequency_text(16, 0), "155.12500");
}

// Every multiple of 25 kHz lies on both grids: on the VHF model each gets the 5 kHz step and
// keeps its value, whatever the text's value times 100000.0 comes to in floating point.
TEST_F(FrequencyTest, EveryMultipleOf25KhzInTheVhfBandGetsTheVhfStep) {
  std::memcpy(g.model.edit + 0x3D3, "4471R", 5);
  uint8_t* p = slot_bytes(16);
  std::string wrong;  // the texts that got another step or value
  for (uint32_t v = 13600000; v <= 17400000; v += 2500) {
    char text[16];
    std::snprintf(text, sizeof text, "%9.5f", v / 100000.0);
    p[13] = 0xFF;
    ASSERT_EQ(store_table_frequency(0, text), 0) << text;
    if (stored_value(p) != v || p[13] != 0) wrong += std::string(text) + " ";
  }
  EXPECT_EQ(wrong, "");
}

TEST_F(FrequencyTest, StoreTableFrequencyClearsOrRefuses) {
  struct Case {
    const char* text;
    int result;
    bool cleared;  // else unchanged
  };
  const Case cases[] = {
      {"", 0, true},
      {"0", 0, true},
      {"         ", 0, true},
      {"0.00000", 0, true},
      {"155.1 500", -1, false},
      {"155 12500", -1, false},
      {" 55.12500", -1, false},
      {"-155.125", -1, false},
      // Rounds up to 1000 MHz, beyond what 8 BCD digits hold: refused, the step code kept too.
      {"999.99999", -1, false},
  };
  for (const Case& c : cases) {
    uint8_t* p = slot_bytes(16 + 14);
    for (int i = 0; i < 16; i++) p[i] = uint8_t(0x10 + i);
    uint8_t before[16];
    std::memcpy(before, p, 16);
    EXPECT_EQ(store_table_frequency(14, c.text), c.result) << '"' << c.text << '"';
    for (int i = 0; i < 16; i++) {
      uint8_t want = c.cleared && i < 8 ? 0xFF : before[i];
      EXPECT_EQ(p[i], want) << '"' << c.text << "\" byte " << i;
    }
  }
}

TEST_F(FrequencyTest, StepText) {
  const char* texts[] = {"5.00k", "6.25k", "10.0k", "12.5k"};
  for (int code = 0; code < 256; code++)
    EXPECT_STREQ(step_text(code), code < 4 ? texts[code] : "     ") << code;
}

}  // namespace
