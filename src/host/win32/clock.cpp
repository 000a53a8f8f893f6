// SPDX-License-Identifier: GPL-3.0-or-later
// The time-of-day count and the local time, from the performance counter and the system time.
#include "host/clock.hpp"
#include "host/frontend.hpp"
#include "host/win32/win32.hpp"

// Windows 10 1803 and later; MinGW's headers do not name it yet.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

static int64_t counter_hz() {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return f.QuadPart;
}

static int64_t counter() {
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  return c.QuadPart;
}

static const int64_t hz = counter_hz();
static const int64_t start = counter();

// Nanoseconds since the start, without overflow for years at any counter frequency.
static int64_t elapsed_ns() {
  int64_t c = counter() - start;
  return c / hz * 1000000000 + c % hz * 1000000000 / hz;
}

int64_t monotonic_ms() { return elapsed_ns() / 1000000; }

uint64_t clock_us() { return uint64_t(elapsed_ns()) / 1000; }

// A tick is 65536 / 1193180 s, as the PC's timer counts them.
uint32_t ticks() {
  unsigned __int128 ns = uint64_t(elapsed_ns());
  return uint32_t(ns * 1193180 / (65536ull * 1000000000ull));
}

// A high-resolution waitable timer sleeps to the microsecond (Sleep alone rounds to the
// system's 15.6 ms).
void sleep_until_us(uint64_t us) {
  static HANDLE timer =
      CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
  if (!timer) timer = CreateWaitableTimerW(nullptr, TRUE, nullptr);  // an older Windows
  for (;;) {
    int64_t left = int64_t(us) * 1000 - elapsed_ns();
    if (left <= 0) return;
    LARGE_INTEGER due;
    due.QuadPart = -(left / 100 + 1);  // relative, in 100 ns
    if (timer && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE))
      WaitForSingleObject(timer, INFINITE);
    else
      Sleep(DWORD(left / 1000000 + 1));
  }
}

void wait_until_tick(uint32_t tick) {
  if (int32_t(tick - ticks()) <= 0) return;
  frontend_show_page();
  // The first microsecond of that tick, counted from the same start.
  sleep_until_us((uint64_t(tick) * 65536ull * 1000000ull + 1193180 - 1) / 1193180);
}

LocalTime local_time() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return LocalTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}
