// SPDX-License-Identifier: GPL-3.0-or-later
// The console's key events as the PC keyboard's keys, and its control key state as the shift
// flags.
#include "host/wincon/key_map.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include "host/keyboard.hpp"

namespace {

// Feeds hand-made console key events to console_key_down and compares the 16-bit key code it
// returns, then does the same for the control key state and console_shift_flags. Each test walks a
// table whose rows stand alone, so a case is added by adding a row. The checks are EXPECTs, so a
// failing row is reported with its label or values and the rest still run.
struct KeyCase {
  const char* what;
  ConsoleKey key;
  uint16_t pc;
};

// Short names for the Windows control key state bits. They belong to the input side; SHIFT_LEFT,
// SHIFT_CTRL and the like in the second test are the output flags, a different set of values.
constexpr uint32_t LALT = LEFT_ALT_PRESSED, RALT = RIGHT_ALT_PRESSED, LCTRL = LEFT_CTRL_PRESSED,
                   RCTRL = RIGHT_CTRL_PRESSED, SHIFT = SHIFT_PRESSED, ENHANCED = ENHANCED_KEY;

TEST(ConsoleKeys, KeyDownsAreThePcKeyboardsKeys) {
  // A key is written as virtual key, scan code, character, control key state. The character
  // decides when Ctrl and Right Alt come together: Q at 0x10 with '@' must give pc_key(0x03, '@'),
  // while Right Alt by itself drops the character, as Alt+x does.
  const KeyCase cases[] = {
      {"a", {'A', 0x1E, 'a', 0}, pc_key(0x1E, 'a')},
      {"Shift+a", {'A', 0x1E, 'A', SHIFT}, pc_key(0x1E, 'A')},
      {"digit", {'7', 0x08, '7', 0}, pc_key(0x08, '7')},
      {"space", {VK_SPACE, 0x39, ' ', 0}, KEY_SPACE},
      {"Alt+x", {'X', 0x2D, 'x', LALT}, pc_key(0x2D, 0)},
      {"Alt+1", {'1', 0x02, '1', LALT}, pc_key(0x78, 0)},
      {"Right Alt+x without Ctrl is Alt", {'X', 0x2D, 'x', RALT}, pc_key(0x2D, 0)},
      {"Ctrl+a", {'A', 0x1E, 1, LCTRL}, pc_key(0x1E, 0x01)},
      {"Ctrl+[", {VK_OEM_4, 0x1A, 0x1B, RCTRL}, pc_key(0x1A, 0x1B)},
      {"AltGr types its character", {'Q', 0x10, '@', LCTRL | RALT}, pc_key(0x03, '@')},
      {"a letter beyond ASCII", {VK_OEM_7, 0x28, 0xE9, 0}, pc_key(0, 0x82)},  // é
      {"a character the PC has not", {'A', 0x1E, 0x20AC, 0}, 0},              // €
      {"Esc (Wine gives it no character)", {VK_ESCAPE, 0x01, 0, 0}, KEY_ESC},
      {"Alt+Esc", {VK_ESCAPE, 0x01, 0x1B, LALT}, pc_key(0x01, 0)},
      {"Enter", {VK_RETURN, 0x1C, '\r', 0}, KEY_ENTER},
      {"Ctrl+Enter", {VK_RETURN, 0x1C, '\n', LCTRL}, pc_key(0x1C, 0x0A)},
      {"Tab", {VK_TAB, 0x0F, '\t', 0}, KEY_TAB},
      {"Shift+Tab", {VK_TAB, 0x0F, '\t', SHIFT}, KEY_BACKTAB},
      {"Backspace", {VK_BACK, 0x0E, 8, 0}, KEY_BACKSPACE},
      {"Up", {VK_UP, 0x48, 0, ENHANCED}, KEY_UP},
      {"Up without ENHANCED_KEY (Wine)", {VK_UP, 0x48, 0, 0}, KEY_UP},
      {"Ctrl+Left", {VK_LEFT, 0x4B, 0, LCTRL | ENHANCED}, pc_key(0x73, 0)},
      {"Alt+Home", {VK_HOME, 0x47, 0, LALT | ENHANCED}, pc_key(0x97, 0)},
      {"PgDn", {VK_NEXT, 0x51, 0, ENHANCED}, KEY_PGDN},
      {"Del", {VK_DELETE, 0x53, 0, ENHANCED}, KEY_DEL},
      {"F1", {VK_F1, 0x3B, 0, 0}, KEY_F1},
      {"Shift+F3", {VK_F3, 0x3D, 0, SHIFT}, key_shift_f(3)},
      {"Ctrl+F5", {VK_F5, 0x3F, 0, LCTRL}, key_ctrl_f(5)},
      {"Alt+F10", {VK_F10, 0x44, 0, LALT}, key_alt_f(10)},
      {"F12", {VK_F12, 0x58, 0, 0}, KEY_F12},
      {"Shift+F11", {VK_F11, 0x57, 0, SHIFT}, pc_key(0x87, 0)},
      {"keypad digit under NumLock", {VK_NUMPAD4, 0x4B, '4', NUMLOCK_ON}, pc_key(0x4B, '4')},
      {"Alt alone", {VK_MENU, 0x38, 0, LALT}, 0},
      {"Shift alone", {VK_SHIFT, 0x2A, 0, SHIFT}, 0},
      {"a key without meaning (Wine's Home from a terminal)", {0, 0, 0, 0}, 0},
  };
  // An expected 0 means the event yields no key, as for a modifier pressed alone.
  for (const KeyCase& c : cases) EXPECT_EQ(console_key_down(c.key), c.pc) << c.what;
}

TEST(ConsoleKeys, TheControlKeyStateIsTheShiftFlags) {
  // The state has a single Shift bit for both sides, so shift_keys supplies which side is down.
  struct Case {
    uint32_t state;
    int shift_keys, flags;
  } cases[] = {
      {0, 0, 0},
      {SHIFT, SHIFT_LEFT, SHIFT_LEFT},
      {SHIFT, SHIFT_RIGHT, SHIFT_RIGHT},
      {SHIFT, SHIFT_LEFT | SHIFT_RIGHT, SHIFT_LEFT | SHIFT_RIGHT},
      {SHIFT, 0, SHIFT_LEFT},  // Shift held before the program started: one of them
      {LCTRL, 0, SHIFT_CTRL},
      {RCTRL | LALT, 0, SHIFT_CTRL | SHIFT_ALT},
      {RALT, 0, SHIFT_ALT},
      {NUMLOCK_ON | CAPSLOCK_ON, 0, 0},
      {0, SHIFT_LEFT, 0},  // let go of meanwhile
  };
  // std::hex stays in force on the stream, so both numbers in a failure message are hexadecimal.
  for (const Case& c : cases)
    EXPECT_EQ(console_shift_flags(c.state, c.shift_keys), c.flags)
        << std::hex << c.state << " " << c.shift_keys;
  // The general code (VK_MENU) and a code for one side (VK_RCONTROL) must both count as modifiers.
  EXPECT_TRUE(console_modifier(VK_MENU));
  EXPECT_TRUE(console_modifier(VK_RCONTROL));
  EXPECT_FALSE(console_modifier(VK_F12));
}

}  // namespace
