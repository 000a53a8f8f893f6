// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker: a square wave at the program's tone through the audio device, opened when the
// speaker first goes on and closed again after a while of silence (an open device costs CPU even
// when silent). Without an audio device the speaker is silent.
#include <fcntl.h>
#include <unistd.h>

#include "host/clock.hpp"
#include "host/speaker.hpp"
#include "host/window/win.hpp"

constexpr int AUDIO_RATE = 48000;
constexpr int AUDIO_SAMPLES = 480;  // 10 ms a buffer
constexpr int64_t AUDIO_IDLE_MS = 3000;

// The program's clock, in the nanoseconds the wave counts in (a sample lasts 21 us).
static int64_t now_ns() { return int64_t(clock_us()) * 1000; }

static void fill(void*, Uint8* stream, int len) {
  speaker_wave_render(&win.wave, now_ns(), reinterpret_cast<int16_t*>(stream), len / 2);
}

// Without an audio device ALSA's library writes why on stderr ("ALSA lib ... Unknown PCM
// default"), into the terminal the window was started from; the speaker is then silent without a
// word, so stderr is /dev/null while SDL looks for a device. Returns what stderr was, or -1.
static int quiet_stderr() {
  int saved = fcntl(2, F_DUPFD_CLOEXEC, 3);
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && null >= 0) dup2(null, 2);
  if (null >= 0) close(null);
  return saved;
}

static void restore_stderr(int saved) {
  if (saved < 0) return;
  dup2(saved, 2);
  close(saved);
}

static void open_audio() {
  if (win.audio || win.audio_failed) return;
  int saved = quiet_stderr();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    restore_stderr(saved);
    win.audio_failed = true;
    return;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = AUDIO_RATE;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = AUDIO_SAMPLES;
  want.callback = fill;
  win.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  restore_stderr(saved);
  if (!win.audio) {
    win.audio_failed = true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // Two buffers' time: each change falls into a buffer not yet rendered, at its own sample.
  speaker_wave_reset(&win.wave, have.freq, int64_t(have.samples) * 2 * 1000000000 / have.freq);
  SDL_PauseAudioDevice(win.audio, 0);
}

void win_close_audio() {
  if (!win.audio) return;
  SDL_CloseAudioDevice(win.audio);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  win.audio = 0;
}

void win_idle_audio(int64_t now) {
  if (win.audio && !win.speaker_on && now - win.silent_since_ms >= AUDIO_IDLE_MS) win_close_audio();
}

int64_t win_next_audio_ms() {
  return win.audio && !win.speaker_on ? win.silent_since_ms + AUDIO_IDLE_MS : -1;
}

void win_tone(unsigned hz) {
  win.tone_hz = hz;
  if (win.audio && win.speaker_on) speaker_wave_change(&win.wave, now_ns(), true, hz);
}

void win_speaker(bool on) {
  if (on == win.speaker_on) return;
  win.speaker_on = on;
  if (on) open_audio();
  if (win.audio) speaker_wave_change(&win.wave, now_ns(), on, win.tone_hz);
  if (!on) win.silent_since_ms = monotonic_ms();
}
