// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/clock_line.hpp"

#include <cstdio>

#include "core/state.hpp"
#include "host/clock.hpp"
#include "screen/layers.hpp"

constexpr int CLOCK_X = 30, CLOCK_Y = 23;

void update_clock_line(int mode) {
  ScreenState& s = g.screen;
  LocalTime t = local_time();
  uint32_t now = ticks();
  bool changed = s.clock_second != t.second + 1;
  if (changed) {
    // The second began after the previous reading, so the next one cannot begin before a
    // second has passed from it.
    s.clock_due = s.clock_second ? s.clock_read_tick + uint32_t(TICKS_PER_SECOND) : now + 1;
    s.clock_second = uint8_t(t.second + 1);
  }
  s.clock_read_tick = now;
  if (mode == 1 && !changed) return;
  snprintf(s.clock_text, sizeof s.clock_text, "[ %02d/%02d/%4d %02d%c%02d ]", t.month, t.day, t.year, t.hour,
           t.second % 2 ? ':' : ' ', t.minute);
  if (mode != 2) put_screen_text(CLOCK_X, CLOCK_Y, s.clock_text);
}

// Until the earliest tick of the next second; once that has come, one tick at a time.
int clock_wait_ms() {
  int32_t left = int32_t(g.screen.clock_due - ticks());
  if (left < 1) left = 1;
  return int((int64_t(left) * 65536000 + 1193179) / 1193180);
}
