// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tick counter and the speaker.
#include <cstdint>

uint16_t tick_counter();  // ticks since the last reset, wrapping at 65536
void reset_tick_counter();
void set_tone(unsigned hz);
unsigned tone_divisor(unsigned hz);  // the timer divisor set_tone programs, 1..65536
void speaker_on();
void speaker_off();
void beep(int count);  // count short beeps: about two ticks on, one off
