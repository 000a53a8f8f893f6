// SPDX-License-Identifier: GPL-3.0-or-later
// The time-of-day count and the local time, from the system's clocks.
#include <cerrno>
#include <ctime>

#include "host/clock.hpp"
#include "host/frontend.hpp"

static int64_t now_ns() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

static const int64_t start_ns = now_ns();

int64_t monotonic_ms() { return now_ns() / 1000000; }

uint64_t clock_us() { return uint64_t(now_ns() - start_ns) / 1000; }

// A tick is 65536 / 1193180 s, as the PC's timer counts them.
uint32_t ticks() {
  unsigned __int128 ns = uint64_t(now_ns() - start_ns);
  return uint32_t(ns * 1193180 / (65536ull * 1000000000ull));
}

void wait_until_tick(uint32_t tick) {
  if (int32_t(tick - ticks()) <= 0) return;
  frontend_show_page();
  // The first nanosecond of that tick, counted from the same start.
  unsigned __int128 ns = (unsigned __int128)tick * 65536ull * 1000000000ull;
  int64_t at = start_ns + int64_t((ns + 1193180 - 1) / 1193180);
  timespec t{time_t(at / 1000000000), long(at % 1000000000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {}
}

LocalTime local_time() {
  time_t now = time(nullptr);
  tm t;
  localtime_r(&now, &t);
  return LocalTime{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}
