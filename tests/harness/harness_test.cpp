// SPDX-License-Identifier: GPL-3.0-or-later
// The harness and the headless host: programs on their own thread, settled by the test.
#include "support/harness.hpp"

#include <unistd.h>

#include <filesystem>

#include "host/host.hpp"
#include "support/headless.hpp"

using namespace harness;

namespace {

// Adds nothing to Fixture; it only gives the tests below a suite name of their own.
struct Harness : Fixture {};

// Writes the character byte alone, so the cell keeps its attribute. With 80 columns, put(5, 2,
// 'Q') writes byte (2 * 80 + 5) * 2 = 330, and the attribute is byte 331. The position is not
// checked against the screen.
void put(int x, int y, char c) { video_page()[(y * SCREEN_COLS + x) * 2] = uint8_t(c); }

// Waits for each key and shows its character at the top left; Esc ends it.
void echo_keys() {
  // The inner loop asks again after each wait, because wait_input also returns on a timeout, when
  // there is no key to take.
  for (;;) {
    while (!key_waiting()) wait_input(1000);
    uint16_t k = take_key();
    // Esc leaves before put and present, so it changes neither the screen nor the frame count.
    if (k == KEY_ESC) return;
    put(0, 0, char(key_char(k)));
    present();
  }
}

TEST_F(Harness, KeysReachAWaitingProgramAndItsScreen) {
  start(echo_keys);
  EXPECT_FALSE(finished());
  EXPECT_EQ(ch(0, 0), 0);
  EXPECT_EQ(text(0, 0, 3), "   ");  // character 0 reads as a blank
  EXPECT_EQ(attr(0, 0), 0x07);
  key(key_for_char('x'));
  EXPECT_EQ(ch(0, 0), 'x');
  type("ab");
  EXPECT_EQ(row(0).substr(0, 1), "b");
  // One frame each for x, a and b; nothing is presented before the first key.
  EXPECT_EQ(frames(), 3);
  key(KEY_ESC);
  EXPECT_TRUE(finished());
}

TEST_F(Harness, SettleReturnsWhenTheProgramReturns) {
  // The program never waits, so start comes back once it has returned. The character is readable
  // although nothing was presented.
  start([] { put(5, 2, 'Q'); });
  EXPECT_TRUE(finished());
  EXPECT_EQ(ch(5, 2), 'Q');
  // Each of the 25 rows is 80 characters plus one more, 2025 in all.
  EXPECT_EQ(screen().size(), size_t(25 * 81));
}

TEST_F(Harness, StopEndsAProgramBlockedForever) {
  bool after_wait = false;
  start([&] {
    for (;;) wait_input(1 << 30);
    after_wait = true;
  });
  EXPECT_FALSE(finished());
  // The program's loop has no exit of its own, so only stop can end it.
  stop();
  EXPECT_TRUE(finished());
  EXPECT_FALSE(after_wait);
  // A new program runs after a stopped one.
  start([] { put(0, 0, 'N'); });
  EXPECT_EQ(ch(0, 0), 'N');
}

// Counts the waits that timed out and the ones that input ended.
struct Waits {
  // Plain ints written by the program and read by the test, which looks at them only after a call
  // such as key or advance_ms has let the program settle.
  int timeouts = 0, inputs = 0;
  // The program: waits of ms milliseconds, forever.
  void run(int ms) {
    // The lambda keeps a pointer to this object, so a Waits must outlive the program it runs.
    start([this, ms] {
      for (;;) (wait_input(ms) ? inputs : timeouts)++;
    });
  }
};

TEST_F(Harness, TheVirtualClockEndsATimedWait) {
  Waits w;
  w.run(1000);
  advance_ms(999);
  EXPECT_EQ(w.timeouts, 0);
  advance_ms(1);
  EXPECT_EQ(w.timeouts, 1);
  // A jump past several deadlines ends the wait once; the next wait starts from the new time.
  advance_ms(3500);
  // The second wait was due at 2000 ms but ends at 4500, the time after the jump. The third
  // therefore runs to 5500: still open at 5499, over one millisecond later.
  EXPECT_EQ(w.timeouts, 2);
  advance_ms(999);
  EXPECT_EQ(w.timeouts, 2);
  advance_ms(1);
  EXPECT_EQ(w.timeouts, 3);
  EXPECT_EQ(w.inputs, 0);
}

TEST_F(Harness, InputLeftWaitingWakesOnlyOnce) {
  Waits w;
  w.run(10000);
  key(KEY_ENTER);  // never taken
  EXPECT_EQ(w.inputs, 1);
  EXPECT_TRUE(key_waiting());
  // The untaken Enter does not cut this wait short: new input ends a wait, a key already reported
  // does not. A program that leaves keys in the queue can thus sleep on top of them.
  advance_ms(10000);
  EXPECT_EQ(w.timeouts, 1);
  EXPECT_EQ(w.inputs, 1);
}

TEST_F(Harness, InputQueuedWhileBusyIsSeenAtTheNextWait) {
  Waits w;
  start([&] {
    queue_key(KEY_F1);  // arrives while the program works
    for (;;) (wait_input(10000) ? w.inputs : w.timeouts)++;
  });
  // The first wait returns at once for the F1 that came before it; the second blocks, so the count
  // stops at 1.
  EXPECT_EQ(w.inputs, 1);
  EXPECT_EQ(w.timeouts, 0);
}

TEST_F(Harness, ShiftFlagsWakeTheProgramAndSurviveAFlush) {
  int seen = -1;
  start([&] {
    for (;;) {
      wait_input(1 << 30);
      seen = shift_flags();
      flush_keys();
    }
  });
  // Gives flush_keys something to drop: the empty queue below shows that it ran, while the Ctrl
  // flag stayed.
  queue_key(key_for_char('z'));
  press(SHIFT_CTRL);
  EXPECT_EQ(seen, SHIFT_CTRL);
  EXPECT_FALSE(key_waiting());
  press(SHIFT_LEFT);
  EXPECT_EQ(seen, SHIFT_CTRL | SHIFT_LEFT);
  release(SHIFT_CTRL | SHIFT_LEFT);
  EXPECT_EQ(seen, 0);
  tap_alt();
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(shift_flags(), 0);
}

TEST_F(Harness, TicksFollowTheVirtualClock) {
  struct {
    uint64_t us;
    uint32_t ticks;
  } cases[] = {{0, 0}, {54925, 0}, {54926, 1}, {1000000, 18}, {3600000000ull, 65543}};
  // A tick lasts 65536 / 1193180 s, about 54925.49 us, and only whole ticks count: 54925 us is
  // still tick 0, 54926 is tick 1. The reset puts the clock back to 0 for each case.
  for (auto c : cases) {
    reset();
    advance_virtual_us(c.us);
    EXPECT_EQ(ticks(), c.ticks) << c.us << " us";
  }
}

TEST_F(Harness, WaitUntilTickMovesTheClockToTheStartOfTheTick) {
  wait_until_tick(18);
  EXPECT_EQ(ticks(), 18u);
  // 18 ticks are 988658.9 us. Rounded down, the clock would still stand in tick 17.
  EXPECT_EQ(virtual_us(), 988659u);  // ceil(18 * 65536e6 / 1193180)
  wait_until_tick(5);                // already past: no change
  EXPECT_EQ(virtual_us(), 988659u);
  // A program waiting for input meanwhile sees the time pass.
  Waits w;
  start([&] {
    // From tick 18 this goes to 37, with no advance from the test. The wait after it starts at the
    // new time, so its 1000 ms are still ahead.
    wait_until_tick(ticks() + 19);
    for (;;) (wait_input(1000) ? w.inputs : w.timeouts)++;
  });
  EXPECT_EQ(ticks(), 37u);
  EXPECT_EQ(w.timeouts, 0);
}

TEST_F(Harness, LocalTimeRunsOnTheVirtualClock) {
  LocalTime t = local_time();
  EXPECT_EQ(t.year, 2026);
  EXPECT_EQ(t.month, 12);
  EXPECT_EQ(t.day, 22);
  EXPECT_EQ(t.hour, 10);
  EXPECT_EQ(t.minute, 0);
  EXPECT_EQ(t.second, 0);
  set_local_time({2026, 12, 31, 23, 59, 58});
  // 23:59:58 plus 2.5 s is half a second past midnight; the fraction is dropped, and day, month
  // and year all carry.
  advance_ms(2500);
  t = local_time();
  EXPECT_EQ(t.year, 2027);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.minute, 0);
  EXPECT_EQ(t.second, 0);
}

TEST_F(Harness, BeepsCountSpeakerSwitchOns) {
  start([] {
    tone(880);
    speaker(true);
    speaker(true);  // already on: the same beep
    speaker(false);
    tone(440);
    speaker(true);
    speaker(false);
  });
  // Only a change from off to on counts, once at 880 and once at 440; tone by itself counts
  // nothing.
  EXPECT_EQ(beeps(), 2);
  EXPECT_EQ(tone_hz(), 440);
  reset();
  EXPECT_EQ(beeps(), 0);
}

TEST_F(Harness, ConsolePrintIsTeletypeOutputAtTheCursor) {
  video_page()[(3 * 80 + 10) * 2 + 1] = 0x1E;
  set_cursor(10, 3);
  // The line end also returns to column 0, so "next" fills columns 0 to 3 of row 4 and leaves the
  // cursor at column 4.
  console_print("Error\nnext");
  EXPECT_EQ(text(10, 3, 6), "Error ");
  EXPECT_EQ(attr(10, 3), 0x1E);  // characters only
  EXPECT_EQ(text(0, 4, 5), "next ");
  EXPECT_EQ(cursor_x(), 4);
  EXPECT_EQ(cursor_y(), 4);
  set_cursor(78, 5);
  // a and b take columns 78 and 79, and c wraps to the start of row 6. The console log gets no
  // line end for the wrap.
  console_print("abc");
  EXPECT_EQ(text(78, 5, 2), "ab");
  EXPECT_EQ(text(0, 6, 2), "c ");
  EXPECT_EQ(console(), "Error\nnextabc");
  // At the bottom the page scrolls up.
  set_cursor(0, 24);
  console_print("last\n");
  EXPECT_EQ(text(0, 23, 4), "last");
  EXPECT_EQ(text(0, 24, 4), "    ");
  EXPECT_EQ(text(0, 5, 2), "c ");
  EXPECT_EQ(cursor_y(), 24);
  // Backspace moves back (not past the left edge), the bell beeps.
  set_cursor(0, 10);
  // The first backspace stays at column 0; x and y follow, the second backspace returns to column
  // 1, and z replaces y. The bell leaves the cursor at column 2.
  console_print("\bxy\bz\a");
  EXPECT_EQ(text(0, 10, 3), "xz ");
  EXPECT_EQ(cursor_x(), 2);
  EXPECT_EQ(beeps(), 1);
}

TEST_F(Harness, CursorShapeHidesTheCursor) {
  int s, e;
  get_cursor_shape(&s, &e);
  EXPECT_EQ(s, 6);
  EXPECT_EQ(e, 7);
  EXPECT_TRUE(cursor_visible());
  // A start line past the end line hides the cursor: 0x20 and 8 both do against 7.
  cursor_shape(0x20, 7);
  EXPECT_FALSE(cursor_visible());
  cursor_shape(8, 7);
  EXPECT_FALSE(cursor_visible());
  cursor_shape(0, 7);
  EXPECT_TRUE(cursor_visible());
}

TEST_F(Harness, ShellRunsAreCountedAndCanFail) {
  EXPECT_EQ(run_shell(), 0);
  fail_shell(true);
  EXPECT_EQ(run_shell(), -1);
  fail_shell(false);
  EXPECT_EQ(run_shell(), 0);
  // The failed run counts too.
  EXPECT_EQ(shell_runs(), 3);
}

TEST_F(Harness, EquipmentDefaultsToColourTwoPortsOneDiskette) {
  EXPECT_EQ(equipment(), 0x0421);
  // 0x0400 is two ports from bit 9 up, 0x20 is colour, and 0x01 says diskettes are present. Bits 6
  // and 7 hold their number less one, here 0, so only bit 0 can tell none from one.
  EXPECT_EQ(equipment_word(false, 2, 1), 0x0421);
  set_equipment(equipment_word(true, 1, 2));
  EXPECT_EQ(equipment() & 0x30, 0x30);         // monochrome
  EXPECT_EQ((equipment() >> 9) & 7, 1);        // one serial port
  EXPECT_EQ(equipment() & 1, 1);               // diskettes present
  EXPECT_EQ(((equipment() >> 6) & 3) + 1, 2);  // two of them
  EXPECT_EQ(equipment_word(false, 0, 0) & 1, 0);
}

TEST_F(Harness, ResetGivesFreshTemporaryDrivesAndCurrentDirectory) {
  std::string a = drive_path('A'), cwd = cwd_path();
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(std::filesystem::is_directory(a));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(cwd));
  EXPECT_EQ(drive_path('B'), "");
  // The length is given because the NUL would otherwise end the string after "ab".
  write_host_file(a + "/VRC38T/DATA/X.DAT", std::string("ab\0c", 4));
  EXPECT_EQ(read_host_file(a + "/VRC38T/DATA/X.DAT"), std::string("ab\0c", 4));
  EXPECT_TRUE(host_file_exists(a + "/VRC38T/DATA/X.DAT"));
  EXPECT_EQ(read_host_file(a + "/missing"), "");
  map_drive('B', a.c_str());
  key(KEY_ENTER);  // left over from this test

  reset();
  // Reset deletes the old directories and makes others under new names, so a path fetched before
  // it must be fetched again.
  EXPECT_NE(drive_path('A'), a);
  EXPECT_NE(cwd_path(), cwd);
  EXPECT_FALSE(std::filesystem::exists(a));
  EXPECT_FALSE(std::filesystem::exists(cwd));
  EXPECT_EQ(drive_path('B'), "");
  EXPECT_FALSE(key_waiting());
}

TEST(Keys, PrintableCharactersHaveTheirUsKeys) {
  struct {
    char c;
    uint16_t key;
  } cases[] = {
      {'a', 0x1E61}, {'A', 0x1E41},  {'z', 0x2C7A}, {'1', 0x0231}, {'!', 0x0221}, {'0', 0x0B30},
      {')', 0x0B29}, {' ', 0x3920},  {'.', 0x342E}, {'>', 0x343E}, {'-', 0x0C2D}, {'_', 0x0C5F},
      {'=', 0x0D3D}, {'\\', 0x2B5C}, {'|', 0x2B7C}, {':', 0x273A}, {'"', 0x2822}, {'`', 0x2960},
      {'~', 0x297E}, {'/', 0x352F},  {'?', 0x353F}, {'[', 0x1A5B}, {'}', 0x1B7D}, {'m', 0x326D},
  };
  // The high byte is the scan code, the low byte the character: a and A share 0x1E and differ in
  // 0x61 and 0x41.
  for (auto c : cases) EXPECT_EQ(key_for_char(c.c), c.key) << c.c;
}

TEST(Keys, AltCombinationsAreScanCodesWithoutCharacter) {
  struct {
    char c;
    uint16_t key;
  } cases[] = {{'f', 0x2100}, {'F', 0x2100}, {'x', 0x2D00}, {'1', 0x7800},
               {'9', 0x8000}, {'0', 0x8100}, {'-', 0x8200}, {'=', 0x8300}};
  // The low byte is 0, so f and F give the same key. The digits run from 0x78 for 1 to 0x80 for 9,
  // then 0x81 for 0.
  for (auto c : cases) EXPECT_EQ(key_alt_char(c.c), c.key) << c.c;
}

}  // namespace
