// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The console's key events as the keys of a PC keyboard: scan code and character, and the shift
// flags. Pure: it reads the numbers of a KEY_EVENT_RECORD (virtual key, character, control key
// state) and calls nothing of the console.
#include <cstdint>

// The fields of a key event that tell the key.
struct ConsoleKey {
  uint16_t vk;     // wVirtualKeyCode
  uint16_t scan;   // wVirtualScanCode
  uint16_t ch;     // uChar.UnicodeChar
  uint32_t state;  // dwControlKeyState
};

// The PC key of a key down, 0 for none (a modifier alone, a key without a meaning here).
uint16_t console_key_down(const ConsoleKey& k);
// True for the modifier keys (Shift, Ctrl, Alt), whose presses and releases only change the
// shift flags.
bool console_modifier(uint16_t vk);
// The shift flags (host/keyboard.hpp) of a key event: the control key state, with which Shift
// is down told by the Shift keys' own events (shift_keys: SHIFT_LEFT | SHIFT_RIGHT held).
int console_shift_flags(uint32_t state, int shift_keys);
