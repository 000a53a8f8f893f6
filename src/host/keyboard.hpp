// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyboard as a PC BIOS gives it: keys as scan code and character, and the shift flags.
#include <cstdint>

// Shift flag bits.
constexpr int SHIFT_RIGHT = 0x01;
constexpr int SHIFT_LEFT = 0x02;
constexpr int SHIFT_CTRL = 0x04;
constexpr int SHIFT_ALT = 0x08;

// A key is scan code << 8 | character.
constexpr uint16_t pc_key(uint8_t scan, uint8_t ch) { return uint16_t(scan << 8 | ch); }
constexpr uint8_t key_scan(uint16_t key) { return uint8_t(key >> 8); }
constexpr uint8_t key_char(uint16_t key) { return uint8_t(key & 0xFF); }

// Keys without a character (scan codes of the PC keyboard).
constexpr uint16_t KEY_ESC = pc_key(0x01, 0x1B);
constexpr uint16_t KEY_BACKSPACE = pc_key(0x0E, 0x08);
constexpr uint16_t KEY_TAB = pc_key(0x0F, 0x09);
constexpr uint16_t KEY_BACKTAB = pc_key(0x0F, 0x00);
constexpr uint16_t KEY_ENTER = pc_key(0x1C, 0x0D);
constexpr uint16_t KEY_SPACE = pc_key(0x39, 0x20);
constexpr uint16_t KEY_F1 = pc_key(0x3B, 0);  // F1..F10 are 3Bh..44h
constexpr uint16_t KEY_HOME = pc_key(0x47, 0);
constexpr uint16_t KEY_UP = pc_key(0x48, 0);
constexpr uint16_t KEY_PGUP = pc_key(0x49, 0);
constexpr uint16_t KEY_LEFT = pc_key(0x4B, 0);
constexpr uint16_t KEY_RIGHT = pc_key(0x4D, 0);
constexpr uint16_t KEY_END = pc_key(0x4F, 0);
constexpr uint16_t KEY_DOWN = pc_key(0x50, 0);
constexpr uint16_t KEY_PGDN = pc_key(0x51, 0);
constexpr uint16_t KEY_INS = pc_key(0x52, 0);
constexpr uint16_t KEY_DEL = pc_key(0x53, 0);
constexpr uint16_t KEY_F11 = pc_key(0x85, 0);
constexpr uint16_t KEY_F12 = pc_key(0x86, 0);
// Function key n (1..10) plain, with Shift, Ctrl or Alt.
constexpr uint16_t key_f(int n) { return pc_key(uint8_t(0x3A + n), 0); }
constexpr uint16_t key_shift_f(int n) { return pc_key(uint8_t(0x53 + n), 0); }
constexpr uint16_t key_ctrl_f(int n) { return pc_key(uint8_t(0x5D + n), 0); }
constexpr uint16_t key_alt_f(int n) { return pc_key(uint8_t(0x67 + n), 0); }
// More scan codes of the BIOS's keys: the keypad keys that differ from the main keyboard's;
constexpr uint8_t SCAN_KEYPAD_STAR = 0x37, SCAN_KEYPAD_MINUS = 0x4A, SCAN_KEYPAD_5 = 0x4C,
                  SCAN_KEYPAD_PLUS = 0x4E;
// the cursor and editing keys with Ctrl and with Alt (plain: KEY_UP and the others above);
constexpr uint8_t SCAN_CTRL_UP = 0x8D, SCAN_CTRL_DOWN = 0x91, SCAN_CTRL_RIGHT = 0x74, SCAN_CTRL_LEFT = 0x73,
                  SCAN_CTRL_HOME = 0x77, SCAN_CTRL_END = 0x75, SCAN_CTRL_PGUP = 0x84, SCAN_CTRL_PGDN = 0x76,
                  SCAN_CTRL_INS = 0x92, SCAN_CTRL_DEL = 0x93;
constexpr uint8_t SCAN_ALT_UP = 0x98, SCAN_ALT_DOWN = 0xA0, SCAN_ALT_RIGHT = 0x9D, SCAN_ALT_LEFT = 0x9B,
                  SCAN_ALT_HOME = 0x97, SCAN_ALT_END = 0x9F, SCAN_ALT_PGUP = 0x99, SCAN_ALT_PGDN = 0xA1,
                  SCAN_ALT_INS = 0xA2, SCAN_ALT_DEL = 0xA3;
// Tab with Ctrl and with Alt; F11 with Shift, Ctrl and Alt (each F12 code is one above its F11's).
constexpr uint8_t SCAN_CTRL_TAB = 0x94, SCAN_ALT_TAB = 0xA5, SCAN_SHIFT_F11 = 0x87, SCAN_CTRL_F11 = 0x89,
                  SCAN_ALT_F11 = 0x8B;
// A printable character as the PC keyboard gives it, with its scan code (US layout).
uint16_t key_for_char(char c);
// The character c's key gives with Shift (US layout); c itself when Shift changes nothing.
char shifted_char(char c);
// Alt + letter or digit: the scan code with character 0.
uint16_t key_alt_char(char c);
// The key of Ctrl with the key that types c without Shift (a letter, [ \\ ] 6 - 2 or the space),
// as a PC keyboard gives it; 0 for the others.
uint16_t key_ctrl_char(char c);

// The modifiers held with a key, for the keys below.
constexpr int KEY_WITH_SHIFT = 1, KEY_WITH_CTRL = 2, KEY_WITH_ALT = 4;
// Function key n (1..12) with the modifiers: Alt before Ctrl before Shift, as the BIOS has them.
uint16_t key_function(int n, int with);
// The cursor and editing keys (the gray ones, or the keypad's without NumLock) with the
// modifiers: plain or with Shift, with Ctrl, with Alt.
enum NavKey : uint8_t {
  NAV_UP,
  NAV_DOWN,
  NAV_RIGHT,
  NAV_LEFT,
  NAV_HOME,
  NAV_END,
  NAV_PGUP,
  NAV_PGDN,
  NAV_INS,
  NAV_DEL
};
uint16_t key_nav(int nav, int with);
// KEY_ESC, KEY_ENTER, KEY_TAB or KEY_BACKSPACE with the modifiers.
uint16_t key_control(uint16_t key, int with);

bool key_waiting();
uint16_t take_key();  // the next key; 0 when none is waiting
int shift_flags();
// Empties the keyboard buffer; the shift flags stay as they are.
void flush_keys();
// Blocks until a key or a change of the shift flags arrives, or ms milliseconds pass, and
// returns true when input came. Input that arrived since the previous call counts, so a caller
// that leaves a key waiting (Ctrl held) is not woken by it again. Never spins.
bool wait_input(int ms);
