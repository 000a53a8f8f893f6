// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the files of the window backend share: the window, the page and how it is painted, the
// keys, the speaker.
#include <SDL.h>
#include <cstdint>

#include "host/frontend.hpp"
#include "host/key_queue.hpp"
#include "host/video.hpp"
#include "host/window/font.hpp"
#include "host/window/key_map.hpp"
#include "host/window/raster.hpp"
#include "host/window/speaker_wave.hpp"
#include "host/window/window.hpp"

struct Win {
  bool opened;
  WindowOptions options;
  SDL_Window* window;
  ConsoleFont font;

  uint8_t page[PAGE_BYTES];
  int cursor_col, cursor_row;
  int cursor_start, cursor_end;

  // Painting: into the window's surface, or into a surface of 32-bit pixels copied onto it
  // when the window's pixels are of another size.
  Raster raster;
  SDL_Surface* surface;  // the window's surface as last painted, and its size
  int surface_w, surface_h;
  SDL_Surface* shadow;
  bool repaint;  // the window changed size (or appeared): paint it all again
  bool exposed;  // the window's pixels must be shown again as they are
  bool visible;  // shown and not minimized: the blinking goes on
  bool fullscreen;

  // Keys: the keyboard buffer, the shift flags as last put into it, and what the text input that
  // follows the key last pressed does.
  KeyQueue keys;
  int shift;
  MappedKey last_down;
  uint8_t text_mode;  // TEXT_* of keyboard.cpp
  bool in_shell;      // the shell has the terminal: keys to the window are dropped

  // The speaker.
  SDL_AudioDeviceID audio;
  bool audio_failed;  // no audio device: the speaker stays silent
  bool speaker_on;
  unsigned tone_hz;
  int64_t silent_since_ms;  // the audio device is closed after a while of silence
  SpeakerWave wave;
};
extern Win win;

// Draws what changed on the page (and the cursor and the blinking) since it was last drawn.
void win_show_page();
// When the painting must next change by itself (the cursor's or the blinking's phase), -1 never.
int64_t win_next_paint_ms(int64_t now);
// The window changed size or was shown again.
void win_resized();
void win_toggle_fullscreen();
// One of SDL's events: keys into the keyboard buffer, the window's changes.
void win_handle_event(const SDL_Event& e);
// Takes SDL's waiting events without waiting.
void win_read_events();
// Puts a change of the shift flags into the keyboard buffer (nothing when they are as they were).
void win_put_shift(int flags);
// Closes the audio device after a while of silence, and when that is next due (-1 never).
void win_idle_audio(int64_t now);
int64_t win_next_audio_ms();
void win_close_audio();

// The window's host calls (window_calls).
uint8_t* win_video_page();
void win_present();
void win_set_cursor(int col, int row);
void win_cursor_shape(int start, int end);
void win_get_cursor_shape(int* start, int* end);
bool win_key_waiting();
uint16_t win_take_key();
int win_shift_flags();
void win_flush_keys();
bool win_wait_input(int ms);
void win_tone(unsigned hz);
void win_speaker(bool on);
uint16_t win_equipment();
void win_console_print(const char* text);
