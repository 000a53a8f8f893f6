// SPDX-License-Identifier: GPL-3.0-or-later
// The square wave of the speaker.
#include "host/window/speaker_wave.hpp"

void speaker_wave_reset(SpeakerWave* w, int rate, int64_t delay_ns) {
  w->rate = rate;
  w->delay_ns = delay_ns;
  w->put.store(0);
  w->taken.store(0);
  w->on = false;
  w->hz = 0;
  w->phase = 0;
  w->counting = false;
  w->base_ns = 0;
  w->rendered = 0;
}

void speaker_wave_change(SpeakerWave* w, int64_t ns, bool on, unsigned hz) {
  uint32_t put = w->put.load(std::memory_order_relaxed);
  if (put - w->taken.load(std::memory_order_acquire) == WAVE_CHANGES) return;  // the device is gone
  w->changes[put % WAVE_CHANGES] = WaveChange{ns, on, hz};
  w->put.store(put + 1, std::memory_order_release);
}

// The time sample k after the base stands for.
static int64_t sample_ns(const SpeakerWave* w, int64_t k) { return w->base_ns + k * 1000000000 / w->rate; }

void speaker_wave_render(SpeakerWave* w, int64_t now_ns, int16_t* out, int n) {
  int64_t drift = w->counting ? sample_ns(w, w->rendered) - now_ns : 0;
  // Counted again from now: at the start, after too much drift, and every hour (so the count
  // stays small).
  if (!w->counting || drift > w->delay_ns / 2 || drift < -WAVE_MAX_LAG_NS ||
      w->rendered > int64_t(w->rate) * 3600) {
    w->counting = true;
    w->base_ns = now_ns;
    w->rendered = 0;
  }
  uint32_t taken = w->taken.load(std::memory_order_relaxed);
  uint32_t put = w->put.load(std::memory_order_acquire);
  for (int i = 0; i < n; i++) {
    int64_t t = sample_ns(w, w->rendered + i) - w->delay_ns;
    while (taken != put && w->changes[taken % WAVE_CHANGES].ns <= t) {
      const WaveChange& c = w->changes[taken % WAVE_CHANGES];
      if (c.on && !w->on) w->phase = 0;  // each tone starts at the beginning of a period
      w->on = c.on;
      w->hz = c.hz;
      taken++;
    }
    // A tone above half the sample rate cannot be played (nor heard): silence.
    if (!w->on || w->hz == 0 || w->hz * 2 > unsigned(w->rate)) {
      out[i] = 0;
      continue;
    }
    out[i] = int16_t(w->phase < (uint64_t(1) << 31) ? WAVE_AMPLITUDE : -WAVE_AMPLITUDE);
    w->phase = (w->phase + (uint64_t(w->hz) << 32) / uint64_t(w->rate)) & 0xFFFFFFFFu;
  }
  w->rendered += n;
  w->taken.store(taken, std::memory_order_release);
}
