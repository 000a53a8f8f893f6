// SPDX-License-Identifier: GPL-3.0-or-later
// The radio image and the edit data: defaults, the mirror-flag scan, pack and unpack.
#include <cstring>

#include "core/state.hpp"
#include "model/image.hpp"
#include "model/layout.hpp"
#include "support/harness.hpp"

namespace {

using ImageTest = harness::Fixture;

// The default signalling table as the radio expects it, entries 1..38.
const uint16_t default_codes[38] = {
    0x0670, 0x0719, 0x0744, 0x0770, 0x0797, 0x0825, 0x0854, 0x0885, 0x0915, 0x0948, 0x0974, 0x1000, 0x1035,
    0x1072, 0x1109, 0x1148, 0x1188, 0x1230, 0x1273, 0x1318, 0x1365, 0x1413, 0x1462, 0x1514, 0x1567, 0x1622,
    0x8132, 0x8155, 0x8134, 0x8243, 0x8311, 0x8346, 0x8315, 0x8351, 0x8423, 0x8664, 0x8431, 0x8723,
};

uint16_t word(const uint8_t* buf, int off) { return uint16_t(buf[off] | buf[off + 1] << 8); }

void fill_pattern(uint8_t* buf) {
  for (int i = 0; i < IMAGE_SIZE; i++) buf[i] = uint8_t(i * 7 + 3);
}

TEST_F(ImageTest, DefaultsAfterClearing) {
  fill_pattern(g.model.edit);
  fill_pattern(g.model.image);
  g.model.lockout_flag = 0;
  g.model.spare_flag = 0;
  set_defaults(false);
  const uint8_t* e = g.model.edit;
  // Slots 0..31: erased, apart from the default tone codes of the 15 channels.
  for (int off = 0x010; off < 0x210; off++) {
    int slot = (off - 0x010) / 16, field = (off - 0x010) % 16;
    if (slot < 15 && field >= 8 && field < 12) continue;
    ASSERT_EQ(e[off], 0xFF) << "offset " << off;
  }
  for (int c = 0; c < 15; c++) {
    EXPECT_EQ(word(e, 0x010 + 16 * c + 8), 0x0670) << "channel " << c;
    EXPECT_EQ(word(e, 0x010 + 16 * c + 10), 0x0670) << "channel " << c;
    EXPECT_EQ(e[0x290 + c], 1);
    EXPECT_EQ(e[0x2B0 + c], 1);
    EXPECT_EQ(e[0x280 + c], 0xFF);
  }
  for (int s = 15; s < 32; s++) {
    EXPECT_EQ(e[0x290 + s], 0xFF);
    EXPECT_EQ(e[0x2B0 + s], 0xFF);
  }
  for (int n = 0; n < 38; n++) EXPECT_EQ(word(e, 0x220 + 2 * n), default_codes[n]) << "entry " << n + 1;
  EXPECT_EQ(std::memcmp(e + 0x3D3, "2296R", 5), 0);
  EXPECT_EQ(e[0x3D0], 0x00);
  EXPECT_EQ(e[0x3D1], 0x00);
  EXPECT_EQ(e[0x3D2], 0xF0);
  EXPECT_EQ(e[0x3C0], 0xFF);
  EXPECT_EQ(e[0x3C1], 9);
  EXPECT_EQ(e[0x3C2], 3);
  EXPECT_EQ(e[0x3C3], 2);
  EXPECT_EQ(e[0x3C4], 0);
  EXPECT_EQ(e[0x3C5], 0);
  // Everything else is erased: the tuning area and the bytes nobody interprets.
  for (int off : {0x000, 0x00F, 0x200, 0x26C, 0x27F, 0x3C6, 0x3D8, 0x3FF}) EXPECT_EQ(e[off], 0xFF) << off;
  for (int i = 0; i < IMAGE_SIZE; i++) ASSERT_EQ(g.model.image[i], 0xFF) << "image byte " << i;
  EXPECT_EQ(g.model.lockout_flag, 1);
  EXPECT_EQ(g.model.spare_flag, 1);
}

// set_defaults(true) writes only the default fields: the expected edit data is the old one with
// those fields overwritten, byte for byte.
TEST_F(ImageTest, DefaultsKeepingTheRest) {
  struct Case {
    char first, second;  // destination as shown
    uint8_t tot, rekey, reset;
  };
  const Case cases[] = {{'E', '2', 1, 6, 6}, {'2', 'E', 2, 0, 0}, {'E', '1', 2, 0, 0}, {0, 0, 2, 0, 0}};
  for (const Case& c : cases) {
    g = State{};
    fill_pattern(g.model.edit);
    std::memcpy(g.model.edit + 0x3D3, "4471R", 5);
    g.model.edit[0x3D1] = uint8_t(c.first);
    g.model.edit[0x3D0] = uint8_t(c.second);
    g.model.edit[0x3C0] = 0x30;
    uint8_t expected[IMAGE_SIZE];
    std::memcpy(expected, g.model.edit, IMAGE_SIZE);
    for (int ch = 0; ch < 15; ch++) {
      expected[0x290 + ch] = expected[0x2B0 + ch] = 1;
      int rec = 0x010 + 16 * ch;
      expected[rec + 8] = expected[rec + 10] = 0x70;
      expected[rec + 9] = expected[rec + 11] = 0x06;
    }
    for (int n = 0; n < 38; n++) {
      expected[0x220 + 2 * n] = uint8_t(default_codes[n]);
      expected[0x221 + 2 * n] = uint8_t(default_codes[n] >> 8);
    }
    expected[0x3C0] = 0x3B;
    expected[0x3C1] = 9;
    expected[0x3C2] = 3;
    expected[0x3C3] = c.tot;
    expected[0x3C4] = c.rekey;
    expected[0x3C5] = c.reset;
    set_defaults(true);
    for (int i = 0; i < IMAGE_SIZE; i++)
      ASSERT_EQ(g.model.edit[i], expected[i]) << "destination " << c.first << c.second << " offset " << i;
    EXPECT_EQ(g.model.lockout_flag, 1);
    EXPECT_EQ(g.model.spare_flag, 1);
  }
}

// The mirror flags come from byte +12 of the first slot 0..31 with a receive frequency.
TEST_F(ImageTest, MirrorFlagsFromTheFirstUsedSlot) {
  struct Case {
    const char* what;
    int slot1, slot2;  // used slots (-1 none)
    uint8_t options1, options2;
    uint8_t lockout, spare;  // flags before, then expected
    uint8_t want_lockout, want_spare;
  };
  const Case cases[] = {
      {"frequency table entry 1 only", 16, -1, 0xFA, 0, 1, 1, 0, 0},
      {"frequency table entry 1, bits set", 16, -1, 0x05, 0, 0, 0, 1, 1},
      {"all option bits set", 3, -1, 0xFF, 0, 0, 1, 1, 1},
      {"channel before entry", 2, 20, 0x01, 0x04, 0, 0, 1, 0},
      {"slot 31, not interpreted, still scanned", 31, -1, 0x04, 0, 1, 1, 0, 1},
      {"nothing used: flags kept (0, 1)", -1, -1, 0, 0, 0, 1, 0, 1},
      {"nothing used: flags kept (1, 0)", -1, -1, 0, 0, 1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    std::memset(g.model.image, 0xFF, IMAGE_SIZE);
    // Option bytes of empty slots must not count, nor a transmit-only frequency.
    g.model.image[0x010 + 12] = 0x05;
    g.model.image[0x010 + 16 * 5 + 4] = 0x14;
    g.model.image[0x010 + 16 * 5 + 12] = 0x05;
    for (auto [slot, opt] : {std::pair{c.slot1, c.options1}, std::pair{c.slot2, c.options2}}) {
      if (slot < 0) continue;
      uint8_t* rec = g.model.image + 0x010 + 16 * slot;
      rec[0] = 0x00, rec[1] = 0x25, rec[2] = 0x51, rec[3] = 0x15;
      rec[12] = opt;
    }
    g.model.lockout_flag = c.lockout;
    g.model.spare_flag = c.spare;
    unpack_image();
    EXPECT_EQ(g.model.lockout_flag, c.want_lockout) << c.what;
    EXPECT_EQ(g.model.spare_flag, c.want_spare) << c.what;
    EXPECT_EQ(std::memcmp(g.model.edit, g.model.image, IMAGE_SIZE), 0) << c.what;
  }
}

TEST_F(ImageTest, FrequencyIsEmpty) {
  std::memset(g.model.edit, 0xFF, IMAGE_SIZE);
  EXPECT_TRUE(frequency_is_empty(0, 0));
  EXPECT_TRUE(frequency_is_empty(31, 1));
  g.model.edit[0x010 + 16 * 4 + 3] = 0x15;   // last byte of the receive frequency of slot 4
  g.model.edit[0x010 + 16 * 20 + 4] = 0x00;  // first byte of the transmit frequency of slot 20
  EXPECT_FALSE(frequency_is_empty(4, 0));
  EXPECT_TRUE(frequency_is_empty(4, 1));
  EXPECT_TRUE(frequency_is_empty(20, 0));
  EXPECT_FALSE(frequency_is_empty(20, 1));
  EXPECT_TRUE(frequency_is_empty(3, 0));
  EXPECT_TRUE(frequency_is_empty(5, 0));
}

}  // namespace
