// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard from the window's key events: SDL's key downs and ups, its text input and its
// modifier state, into the keyboard buffer as a PC keyboard gives them.
#include <algorithm>

#include "host/keyboard.hpp"
#include "host/window/win.hpp"

// What the text input that follows a key down does: it is welcome (no key down before it: an
// input method's), it gives the character of the key just pressed, or it is that key's own text,
// which the key down has already given (with Ctrl or Alt, or a key that types nothing).
constexpr uint8_t TEXT_WELCOME = 0, TEXT_OF_KEY = 1, TEXT_DROPPED = 2;

static void put_key(uint16_t key) {
  if (key) key_queue_put(&win.keys, KeyEvent{KEY_EVENT_KEY, key});
}

void win_put_shift(int flags) {
  if (flags == win.shift) return;
  win.shift = flags;
  key_queue_put(&win.keys, KeyEvent{KEY_EVENT_SHIFT, uint16_t(flags)});
}

// The events of one key press are all taken: a key whose text did not come is what its key
// down said (Right Alt as Alt, for one).
static void settle_text() {
  if (win.text_mode == TEXT_OF_KEY) put_key(win.last_down.key);
  win.text_mode = TEXT_WELCOME;
}

static void key_down(const SDL_KeyboardEvent& k) {
  settle_text();
  MappedKey m = map_key_down(k.keysym.scancode, k.keysym.sym, k.keysym.mod);
  win.last_down = m;
  win.text_mode = m.kind == MAPPED_TEXT ? TEXT_OF_KEY : TEXT_DROPPED;
  switch (m.kind) {
    case MAPPED_MODIFIER: win_put_shift(shift_flags_of(k.keysym.mod)); break;
    case MAPPED_KEY: put_key(m.key); break;
    case MAPPED_FULLSCREEN:
      if (!k.repeat) win_toggle_fullscreen();
      break;
    case MAPPED_ALT_TAP:
      if (!k.repeat) {
        win_put_shift(win.shift | SHIFT_ALT);
        win_put_shift(win.shift & ~SHIFT_ALT);
      }
      break;
  }
}

// Each character of the text, as the key a PC keyboard gives for it.
static void text_input(const char* text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    uint32_t cp = *p++;
    int more = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
    cp &= more ? 0x3Fu >> more : 0x7Fu;
    for (; more > 0 && (*p & 0xC0) == 0x80; more--) cp = cp << 6 | (*p++ & 0x3F);
    if (win.text_mode == TEXT_DROPPED) continue;
    uint32_t lower = cp >= 'A' && cp <= 'Z' ? cp - 'A' + 'a' : cp;  // Shift with it changes nothing
    if (win.text_mode == TEXT_OF_KEY && win.last_down.key && lower == win.last_down.base)
      put_key(win.last_down.key);
    else
      put_key(key_for_text(cp));
    win.text_mode = TEXT_WELCOME;
  }
}

static void window_event(const SDL_WindowEvent& w) {
  switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE:
      // Closing the window asks as F3 does whether to leave the program.
      if (!win.in_shell) put_key(key_f(3));
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: win_resized(); break;
    case SDL_WINDOWEVENT_EXPOSED: win.exposed = true; break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      win.visible = true;
      win_resized();
      break;
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED: win.visible = false; break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // What is held now is released where the program cannot see it.
      if (!win.in_shell) win_put_shift(0);
      break;
  }
}

void win_handle_event(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
      if (!win.in_shell) key_down(e.key);
      break;
    case SDL_KEYUP:
      if (win.in_shell) break;
      settle_text();
      win_put_shift(shift_flags_of(e.key.keysym.mod));
      break;
    case SDL_TEXTINPUT:
      if (!win.in_shell) text_input(e.text.text);
      break;
    case SDL_WINDOWEVENT: window_event(e.window); break;
  }
}

void win_read_events() {
  SDL_PumpEvents();
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) win_handle_event(e);
  settle_text();
}

bool win_key_waiting() {
  win_read_events();
  return key_queue_waiting(&win.keys);
}

uint16_t win_take_key() {
  win_read_events();
  return key_queue_take(&win.keys);
}

int win_shift_flags() {
  win_read_events();
  return key_queue_shift(&win.keys);
}

void win_flush_keys() {
  win_read_events();
  key_queue_flush(&win.keys);
}

bool win_wait_input(int ms) {
  win_show_page();
  int64_t deadline = monotonic_ms() + (ms > 0 ? ms : 0);
  for (;;) {
    win_read_events();
    win_show_page();
    if (key_queue_wait_ready(&win.keys)) return true;
    int64_t now = monotonic_ms();
    int64_t left = deadline - now;
    if (left <= 0) return false;
    win_idle_audio(now);
    for (int64_t at : {win_next_paint_ms(now), win_next_audio_ms()})
      if (at >= 0) left = std::min(left, std::max<int64_t>(at - now, 1));
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, int(left))) win_handle_event(e);
  }
}
