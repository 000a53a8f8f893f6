// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal backend's keyboard buffer: keys and shift changes reach a polling program in the
// order the terminal sent them, even when they all came in one read.
#include "host/key_queue.hpp"

#include <gtest/gtest.h>

#include "host/keyboard.hpp"

namespace {

struct KeyQueueTest : ::testing::Test {
  KeyQueue q;
  void SetUp() override { key_queue_reset(&q); }
  void key(uint16_t k) { key_queue_put(&q, KeyEvent{KEY_EVENT_KEY, k}); }
  void shift(int flags) { key_queue_put(&q, KeyEvent{KEY_EVENT_SHIFT, uint16_t(flags)}); }
};

// The key reader polls as on a PC: shift flags, then a key, then it waits.
TEST_F(KeyQueueTest, ATapOfAltInOneReadIsSeenDownThenUp) {
  shift(SHIFT_ALT);
  shift(0);
  EXPECT_TRUE(key_queue_wait_ready(&q));
  EXPECT_EQ(key_queue_shift(&q), SHIFT_ALT);
  EXPECT_FALSE(key_queue_waiting(&q));
  EXPECT_TRUE(key_queue_wait_ready(&q));
  EXPECT_EQ(key_queue_shift(&q), 0);
  EXPECT_FALSE(key_queue_wait_ready(&q));  // nothing more: the wait blocks
}

TEST_F(KeyQueueTest, AKeyTypedWhileAltIsDownComesWhileAltIsSeenDown) {
  shift(SHIFT_ALT);
  key(key_alt_char('x'));
  shift(0);
  EXPECT_EQ(key_queue_shift(&q), 0);
  EXPECT_FALSE(key_queue_waiting(&q));  // the key came after Alt went down
  EXPECT_TRUE(key_queue_wait_ready(&q));
  EXPECT_EQ(key_queue_shift(&q), SHIFT_ALT);
  EXPECT_TRUE(key_queue_waiting(&q));
  EXPECT_EQ(key_queue_take(&q), key_alt_char('x'));
  EXPECT_EQ(key_queue_shift(&q), SHIFT_ALT);  // reading again shows the same flags
  EXPECT_TRUE(key_queue_wait_ready(&q));
  EXPECT_EQ(key_queue_shift(&q), 0);
}

TEST_F(KeyQueueTest, AKeyAfterATapWaitsUntilTheTapIsSeen) {
  shift(SHIFT_ALT);
  shift(0);
  key(key_for_char('x'));
  key_queue_wait_ready(&q);
  EXPECT_EQ(key_queue_shift(&q), SHIFT_ALT);
  EXPECT_FALSE(key_queue_waiting(&q));
  key_queue_wait_ready(&q);
  EXPECT_EQ(key_queue_shift(&q), 0);
  EXPECT_EQ(key_queue_take(&q), key_for_char('x'));
}

TEST_F(KeyQueueTest, KeysLeftWaitingWhileCtrlIsHeldDoNotWakeTheWaitAgain) {
  shift(SHIFT_CTRL);
  key(key_for_char('a'));
  EXPECT_TRUE(key_queue_wait_ready(&q));
  EXPECT_EQ(key_queue_shift(&q), SHIFT_CTRL);
  EXPECT_TRUE(key_queue_waiting(&q));  // there, but the reader leaves it while Ctrl is down
  EXPECT_FALSE(key_queue_wait_ready(&q));
  EXPECT_FALSE(key_queue_wait_ready(&q));
  shift(0);
  EXPECT_TRUE(key_queue_wait_ready(&q));
  EXPECT_EQ(key_queue_shift(&q), 0);
  EXPECT_EQ(key_queue_take(&q), key_for_char('a'));
}

TEST_F(KeyQueueTest, FlushingKeysWhileShiftIsHeldKeepsShift) {
  shift(SHIFT_LEFT);
  key_queue_wait_ready(&q);
  key(key_for_char('A'));
  key(key_for_char('B'));
  shift(0);
  key_queue_flush(&q);
  EXPECT_FALSE(key_queue_waiting(&q));
  EXPECT_EQ(key_queue_shift(&q), SHIFT_LEFT);
  // The release still comes.
  EXPECT_TRUE(key_queue_wait_ready(&q));
  EXPECT_EQ(key_queue_shift(&q), 0);
}

TEST_F(KeyQueueTest, ACallerThatIgnoresTheShiftFlagsStillGetsItsKeys) {
  shift(SHIFT_LEFT);
  key(key_for_char('!'));
  shift(0);
  key(KEY_ENTER);
  EXPECT_EQ(key_queue_take(&q), key_for_char('!'));
  EXPECT_EQ(key_queue_take(&q), KEY_ENTER);
  EXPECT_EQ(key_queue_take(&q), 0);
}

TEST_F(KeyQueueTest, NewInputEndsTheNextWaitOnce) {
  EXPECT_FALSE(key_queue_wait_ready(&q));
  key(KEY_ESC);
  EXPECT_TRUE(key_queue_wait_ready(&q));
  EXPECT_FALSE(key_queue_wait_ready(&q));
  EXPECT_EQ(key_queue_take(&q), KEY_ESC);
  shift(0);  // no change of the flags: nothing came
  EXPECT_FALSE(key_queue_wait_ready(&q));
}

TEST_F(KeyQueueTest, AFullBufferDropsNewKeysAndKeepsTheLastShiftState) {
  for (int i = 0; i < KEY_QUEUE_KEYS + 5; i++) key(uint16_t(i + 1));
  for (int i = 0; i < KEY_QUEUE_CHANGES + 5; i++) shift(i % 2 ? 0 : SHIFT_CTRL);
  shift(SHIFT_ALT);
  int keys = 0;
  while (key_queue_take(&q)) keys++;
  EXPECT_EQ(keys, KEY_QUEUE_KEYS);
  int last = -1;
  for (int i = 0; i < KEY_QUEUE_CHANGES + 5 && key_queue_wait_ready(&q); i++) last = key_queue_shift(&q);
  EXPECT_EQ(last, SHIFT_ALT);
}

}  // namespace
