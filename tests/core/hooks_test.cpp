// SPDX-License-Identifier: GPL-3.0-or-later
// The tick counter and the speaker.
#include "core/hooks.hpp"
#include "core/state.hpp"
#include "support/harness.hpp"

using namespace harness;

struct Hooks : Fixture {};

TEST_F(Hooks, ToneDivisor) {
  EXPECT_EQ(tone_divisor(1000), 1193u);  // 04A9h
  EXPECT_EQ(tone_divisor(664), 1796u);   // 0704h
  set_tone(1000);
  EXPECT_EQ(tone_hz(), 1000);  // 1193180 / 1193
  set_tone(664);
  EXPECT_EQ(tone_hz(), 664);
  set_tone(3000);
  EXPECT_EQ(tone_hz(), 3005);  // divisor 397
  // Too low for the 16-bit divisor, or 0: the lowest tone.
  EXPECT_EQ(tone_divisor(0), 65536u);
  EXPECT_EQ(tone_divisor(10), 65536u);
  set_tone(0);
  EXPECT_EQ(tone_hz(), 18);
}

TEST_F(Hooks, BeepsLastTwoTicksWithATickOfSilence) {
  uint32_t t0 = ticks();
  beep(2);
  EXPECT_EQ(beeps(), 2);
  EXPECT_EQ(ticks() - t0, 6u);
  beep(1);
  EXPECT_EQ(beeps(), 3);
  beep(0);
  EXPECT_EQ(beeps(), 3);
}

TEST_F(Hooks, TickCounterCountsFromItsReset) {
  advance_ms(5000);
  reset_tick_counter();
  EXPECT_EQ(tick_counter(), 0);
  advance_ms(1000);
  EXPECT_EQ(tick_counter(), 18);
  advance_ms(1000);
  EXPECT_EQ(tick_counter(), 36);
  // Wraps at 65536 ticks (an hour): ticks 91 at the reset, 65761 at 3612 s.
  advance_ms(3605 * 1000);
  EXPECT_EQ(tick_counter(), 65761 - 91 - 65536);
}
