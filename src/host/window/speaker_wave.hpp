// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The PC speaker as a square wave: the program's changes of tone and of the speaker, each with
// the time it made them, become samples a fixed delay later, so every tone has its length to
// the sample whenever the audio device asks for them. The samples stand for times counted from
// the device's first request at its own rate (not from when it happens to ask), and that count
// starts again when it has drifted too far from the clock. Pure: the program's thread puts the
// changes, the audio thread renders; one of each, without a lock.
#include <atomic>
#include <cstdint>

constexpr int WAVE_CHANGES = 64;
constexpr int WAVE_AMPLITUDE = 6000;  // of 32767: the speaker is loud enough at a quarter

struct WaveChange {
  int64_t ns;  // monotonic time of the change
  bool on;
  unsigned hz;
};

struct SpeakerWave {
  int rate;          // samples a second
  int64_t delay_ns;  // a change sounds this long after it was made
  WaveChange changes[WAVE_CHANGES];
  std::atomic<uint32_t> put, taken;  // changes ever put and ever taken
  // The audio thread's own.
  bool on;
  unsigned hz;
  uint64_t phase;    // of the square wave, in 2^32 parts of its period
  bool counting;     // base_ns and rendered count the samples' times
  int64_t base_ns;   // the time the sample after rendered ones stands for is
  int64_t rendered;  // base_ns + rendered / rate
};
// How far the samples' times may drift from the clock: ahead by half the delay (a change would
// come too late for its sample), behind by this (the tones sound that much late). The speaker's
// device is closed after a while of silence, so the count starts afresh with each group of beeps
// and falls behind only by what the device misses meanwhile.
constexpr int64_t WAVE_MAX_LAG_NS = 1000000000;

void speaker_wave_reset(SpeakerWave* w, int rate, int64_t delay_ns);
// The speaker's state and tone from the time ns on. When the changes are full (the audio device
// is not taking them) the change is dropped.
void speaker_wave_change(SpeakerWave* w, int64_t ns, bool on, unsigned hz);
// The next n samples; now_ns is the time the device asks for them.
void speaker_wave_render(SpeakerWave* w, int64_t now_ns, int16_t* out, int n);
