// SPDX-License-Identifier: GPL-3.0-or-later
// The date-and-time field on row 23, kept current by the key reader's wait.
#include "editors/clock_line.hpp"
#include "screen/layers.hpp"
#include "screen/screen_fixture.hpp"
#include "support/headless.hpp"

using namespace harness;

struct Clock : ScreenFixture {};

TEST_F(Clock, BlinksItsColonInOddSecondsWhileWaitingForKeys) {
  set_local_time({2027, 1, 3, 9, 5, 58});
  start(reader);
  EXPECT_EQ(text(30, 23, 20), "[ 01/03/2027 09 05 ]");
  EXPECT_EQ(attr(30, 23), 0x07);  // characters only
  advance_ms(1000);
  EXPECT_EQ(text(30, 23, 20), "[ 01/03/2027 09:05 ]");
  advance_ms(1000);
  EXPECT_EQ(text(30, 23, 20), "[ 01/03/2027 09 06 ]");
  // Once in step, the wait ends within a tick of each new second.
  for (int s = 1; s <= 4; s++) {
    advance_ms(1000);
    EXPECT_EQ(ch(45, 23), s % 2 ? ':' : ' ') << s;
  }
  EXPECT_TRUE(reads.empty());
}

TEST_F(Clock, Modes) {
  set_local_time({2026, 7, 14, 23, 59, 59});
  update_clock_line(2);  // only remembered
  EXPECT_EQ(ch(30, 23), 0);
  EXPECT_STREQ(g.screen.clock_text, "[ 07/14/2026 23:59 ]");
  update_clock_line(1);  // the same second: nothing drawn
  EXPECT_EQ(ch(30, 23), 0);
  update_clock_line(0);
  EXPECT_EQ(text(30, 23, 20), "[ 07/14/2026 23:59 ]");
  put_screen_text(30, 23, "xxxxxxxxxxxxxxxxxxxx");
  advance_ms(1000);
  update_clock_line(1);
  EXPECT_EQ(text(30, 23, 20), "[ 07/15/2026 00 00 ]");
}

// A wait that keeps the field current: it wakes within a tick of each new second, and only a
// few times a second once it has found where the seconds begin.
TEST_F(Clock, WaitFollowsTheSeconds) {
  update_clock_line(0);
  EXPECT_EQ(clock_wait_ms(), 55);  // where the seconds begin is not known yet: each tick
  int wakeups = 0;
  int last_second = 0;
  while (virtual_us() < 10000000) {
    advance_virtual_us(uint64_t(clock_wait_ms()) * 1000);
    wakeups++;
    update_clock_line(1);
    int second = int(virtual_us() / 1000000);
    if (second != last_second) {
      EXPECT_LT(virtual_us() - uint64_t(second) * 1000000, 55000u) << second;  // seen late
      EXPECT_EQ(ch(45, 23), second % 2 ? ':' : ' ');
      last_second = second;
    }
  }
  EXPECT_LE(wakeups, 18 + 9 * 3);
}
