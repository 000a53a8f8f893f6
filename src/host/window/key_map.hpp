// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SDL's key events as the keys of a PC keyboard: scan code and character, the shift flags.
// Pure: it reads SDL's numbers (scan codes, key codes, modifier bits) and calls nothing of SDL.
//
// A key that types a character leaves the character to SDL's text input, which knows the
// keyboard layout (and its dead keys and AltGr); every other key, and a character key with Ctrl
// or Alt, is mapped from its key down at once.
#include <cstdint>

enum MappedKind : uint8_t {
  MAPPED_NONE,        // nothing for the program (NumLock, a keypad key without a meaning)
  MAPPED_KEY,         // key: the key; text input of the same press is dropped
  MAPPED_TEXT,        // text input gives the key; key: what it is when no text comes, or
                      // when the text is the key's own character (base): Right Alt on a
                      // layout where it is Alt, not AltGr
  MAPPED_MODIFIER,    // Shift, Ctrl or Alt: the shift flags change
  MAPPED_FULLSCREEN,  // F11: the window's own key
  MAPPED_ALT_TAP,     // F12: stands for a tap of Alt
};

struct MappedKey {
  uint8_t kind;
  uint16_t key;
  uint32_t base;  // MAPPED_TEXT: the key's character without modifiers
};

// A key down: SDL's scan code, key code and modifier state (SDL_Keymod) at the event.
MappedKey map_key_down(int scancode, int32_t keycode, int mods);
// A character SDL's text input typed: the key a PC keyboard (US layout) gives for it, or the
// character byte of the PC character set with scan code 0; 0 for a character it cannot type.
uint16_t key_for_text(uint32_t code_point);
// The shift flags (host/keyboard.hpp) of SDL's modifier state.
int shift_flags_of(int mods);
