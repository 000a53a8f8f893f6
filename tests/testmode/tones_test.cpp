// SPDX-License-Identifier: GPL-3.0-or-later
// The tone table and its tone bytes, against the ST tones of the channel codes.
#include <gtest/gtest.h>

#include "model/tone.hpp"
#include "testmode/tones.hpp"

namespace {

TEST(Tones, EveryToneGoesOutAsTheDigitsOfItsText) {
  for (int n = 1; n < TONE_TABLE_SIZE; n++) {
    char text[6];
    format_tone(n, text);
    uint8_t bytes[2];
    tone_to_bytes(text, bytes);
    unsigned tenths = st_tones[n - 1];
    EXPECT_EQ(bytes[0], tenths / 1000 * 16 + tenths / 100 % 10) << text;
    EXPECT_EQ(bytes[1], tenths / 10 % 10 * 16 + tenths % 10) << text;
  }
  char text[6];
  format_tone(0, text);
  EXPECT_STREQ(text, "0.0");
  uint8_t bytes[2] = {1, 1};
  tone_to_bytes(text, bytes);
  EXPECT_EQ(bytes[0] | bytes[1], 0);  // which goes out as FF FF
}

}  // namespace
