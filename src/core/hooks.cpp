// SPDX-License-Identifier: GPL-3.0-or-later
// The tick counter over the time-of-day count, and the speaker.
#include "core/hooks.hpp"

#include "core/state.hpp"
#include "host/clock.hpp"
#include "host/speaker.hpp"

constexpr unsigned TIMER_HZ = 1193180;

uint16_t tick_counter() { return uint16_t(uint16_t(ticks()) - g.frame.tick_base); }

void reset_tick_counter() { g.frame.tick_base = uint16_t(ticks()); }

// The timer's 16-bit divisor, 0 standing for 65536: a frequency too low for it (or 0) gets the
// lowest tone instead of a division by zero or a truncated divisor.
unsigned tone_divisor(unsigned hz) {
  unsigned divisor = hz ? TIMER_HZ / hz : 65536;
  if (divisor > 65536) divisor = 65536;
  return divisor ? divisor : 1;
}

// The tone the timer makes from the divisor.
void set_tone(unsigned hz) { tone(TIMER_HZ / tone_divisor(hz)); }

void speaker_on() { speaker(true); }

void speaker_off() { speaker(false); }

// Each beep: on until the tick count has changed twice, then off for one more change.
void beep(int count) {
  for (int i = 0; i < count; i++) {
    speaker_on();
    uint32_t t = ticks();
    wait_until_tick(t + 2);
    speaker_off();
    wait_until_tick(t + 3);
  }
}
