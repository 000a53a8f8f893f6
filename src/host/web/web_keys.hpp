// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The browser's key events as the keys of a PC keyboard. Pure: it reads what a KeyboardEvent
// says (its code, the character of its key, the modifiers) and calls nothing of the browser.
#include <cstdint>

// KeyboardEvent modifier bits as the page passes them.
constexpr int WEB_MOD_SHIFT = 1, WEB_MOD_CTRL = 2, WEB_MOD_ALT = 4, WEB_MOD_META = 8;

// What a key down gives: a key, a change of the shift flags (a modifier key), or a tap of Alt
// (F12, as in the terminal and the window); nothing for the others.
enum WebKeyKind : uint8_t { WEB_KEY_NONE, WEB_KEY_KEY, WEB_KEY_MODIFIER, WEB_KEY_ALT_TAP };

struct WebKey {
  uint8_t kind;
  uint16_t key;   // WEB_KEY_KEY: the PC key
  uint8_t shift;  // WEB_KEY_MODIFIER: the shift flag of the modifier key (host/keyboard.hpp)
};

// A key down: the event's code ("KeyA", "ArrowUp", "ShiftLeft"), the code point of its key when
// it types one character (0 otherwise), and the modifiers held.
WebKey web_key_down(const char* code, uint32_t ch, int mods);
// The shift flag a modifier key's code stands for (SHIFT_LEFT for "ShiftLeft"), 0 for the others.
int web_modifier_flag(const char* code);
