// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Time: the PC's time-of-day count and the local date and time.
#include <cstdint>

constexpr double TICKS_PER_SECOND = 1193180.0 / 65536.0;  // about 18.2

// The time-of-day count: ticks of 54.9 ms since the program started, from a monotonic clock.
uint32_t ticks();
// Microseconds since the program started, from the same clock.
uint64_t clock_us();
// Sleeps until ticks() has reached the given count (returns at once if it has).
void wait_until_tick(uint32_t tick);

struct LocalTime {
  int year, month, day, hour, minute, second;
};
LocalTime local_time();
