// SPDX-License-Identifier: GPL-3.0-or-later
// The PC keys of SDL's scan codes and key codes.
#include "host/window/key_map.hpp"

#include <SDL_keyboard.h>

#include "host/keyboard.hpp"
#include "host/cp437.hpp"

namespace {

enum Nav { NAV_UP, NAV_DOWN, NAV_RIGHT, NAV_LEFT, NAV_HOME, NAV_END, NAV_PGUP, NAV_PGDN, NAV_INS, NAV_DEL };
// Scan codes of the cursor and editing keys: plain (or with Shift), with Ctrl, with Alt.
const uint8_t nav_scans[10][3] = {
    {0x48, 0x8D, 0x98}, {0x50, 0x91, 0xA0}, {0x4D, 0x74, 0x9D}, {0x4B, 0x73, 0x9B}, {0x47, 0x77, 0x97},
    {0x4F, 0x75, 0x9F}, {0x49, 0x84, 0x99}, {0x51, 0x76, 0xA1}, {0x52, 0x92, 0xA2}, {0x53, 0x93, 0xA3},
};

bool alt(int mods) { return mods & KMOD_ALT; }
bool ctrl(int mods) { return mods & KMOD_CTRL; }
bool shift(int mods) { return mods & KMOD_SHIFT; }

MappedKey key(uint16_t k) { return MappedKey{k ? uint8_t(MAPPED_KEY) : uint8_t(MAPPED_NONE), k, 0}; }

MappedKey nav(int n, int mods) {
  int col = alt(mods) ? 2 : ctrl(mods) ? 1 : 0;
  return key(pc_key(nav_scans[n][col], 0));
}

// Function key n (1..12); Alt before Ctrl before Shift, as the BIOS has them.
MappedKey function(int n, int mods) {
  if (n <= 10) {
    if (alt(mods)) return key(key_alt_f(n));
    if (ctrl(mods)) return key(key_ctrl_f(n));
    if (shift(mods)) return key(key_shift_f(n));
    return key(key_f(n));
  }
  int scan = n == 11 ? 0x85 : 0x86;
  if (alt(mods))
    scan += 6;
  else if (ctrl(mods))
    scan += 4;
  else if (shift(mods))
    scan += 2;
  return key(pc_key(uint8_t(scan), 0));
}

// The keypad: digits under NumLock, else the cursor keys printed on them.
MappedKey keypad(int scancode, int mods) {
  static const uint8_t digit_scans[10] = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x52};
  static const int8_t digit_navs[10] = {NAV_END,   NAV_DOWN, NAV_PGDN, NAV_LEFT, -1,
                                        NAV_RIGHT, NAV_HOME, NAV_UP,   NAV_PGUP, NAV_INS};
  bool digits = (mods & KMOD_NUM) && !shift(mods);
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0) {
    int k = scancode - SDL_SCANCODE_KP_1;  // KP_1 .. KP_9, then KP_0
    if (digits) return key(pc_key(digit_scans[k], uint8_t(k == 9 ? '0' : '1' + k)));
    return digit_navs[k] < 0 ? key(0) : nav(digit_navs[k], mods);
  }
  switch (scancode) {
    case SDL_SCANCODE_KP_PERIOD: return digits ? key(pc_key(0x53, '.')) : nav(NAV_DEL, mods);
    case SDL_SCANCODE_KP_DIVIDE: return key(pc_key(0x35, '/'));
    case SDL_SCANCODE_KP_MULTIPLY: return key(pc_key(0x37, '*'));
    case SDL_SCANCODE_KP_MINUS: return key(pc_key(0x4A, '-'));
    case SDL_SCANCODE_KP_PLUS: return key(pc_key(0x4E, '+'));
    case SDL_SCANCODE_KP_ENTER:
      return key(alt(mods) ? pc_key(0x1C, 0) : ctrl(mods) ? pc_key(0x1C, 0x0A) : KEY_ENTER);
  }
  return key(0);
}

// The character a key gives without modifiers in the US layout, by its place (for layouts whose
// key codes are not ASCII, such as Cyrillic ones).
char us_char(int scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return char('a' + (scancode - SDL_SCANCODE_A));
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
    return char('1' + (scancode - SDL_SCANCODE_1));
  switch (scancode) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_MINUS: return '-';
    case SDL_SCANCODE_EQUALS: return '=';
    case SDL_SCANCODE_LEFTBRACKET: return '[';
    case SDL_SCANCODE_RIGHTBRACKET: return ']';
    case SDL_SCANCODE_BACKSLASH: return '\\';
    case SDL_SCANCODE_NONUSHASH: return '\\';
    case SDL_SCANCODE_SEMICOLON: return ';';
    case SDL_SCANCODE_APOSTROPHE: return '\'';
    case SDL_SCANCODE_GRAVE: return '`';
    case SDL_SCANCODE_COMMA: return ',';
    case SDL_SCANCODE_PERIOD: return '.';
    case SDL_SCANCODE_SLASH: return '/';
    case SDL_SCANCODE_NONUSBACKSLASH: return '\\';
    case SDL_SCANCODE_SPACE: return ' ';
  }
  return 0;
}

// A character key with Alt or Ctrl, base its character without modifiers.
uint16_t chord(char base, int mods) {
  if (alt(mods)) return base == ' ' ? KEY_SPACE : key_alt_char(base);
  return key_ctrl_char(base);
}

}  // namespace

MappedKey map_key_down(int scancode, int32_t keycode, int mods) {
  switch (scancode) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return MappedKey{MAPPED_MODIFIER, 0, 0};
    case SDL_SCANCODE_ESCAPE: return key(alt(mods) ? pc_key(0x01, 0) : KEY_ESC);
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
      return key(alt(mods) ? pc_key(0x1C, 0) : ctrl(mods) ? pc_key(0x1C, 0x0A) : KEY_ENTER);
    case SDL_SCANCODE_TAB:
      return key(alt(mods)     ? pc_key(0xA5, 0)
                 : ctrl(mods)  ? pc_key(0x94, 0)
                 : shift(mods) ? KEY_BACKTAB
                               : KEY_TAB);
    case SDL_SCANCODE_BACKSPACE:
      return key(alt(mods) ? pc_key(0x0E, 0) : ctrl(mods) ? pc_key(0x0E, 0x7F) : KEY_BACKSPACE);
    case SDL_SCANCODE_UP: return nav(NAV_UP, mods);
    case SDL_SCANCODE_DOWN: return nav(NAV_DOWN, mods);
    case SDL_SCANCODE_RIGHT: return nav(NAV_RIGHT, mods);
    case SDL_SCANCODE_LEFT: return nav(NAV_LEFT, mods);
    case SDL_SCANCODE_HOME: return nav(NAV_HOME, mods);
    case SDL_SCANCODE_END: return nav(NAV_END, mods);
    case SDL_SCANCODE_PAGEUP: return nav(NAV_PGUP, mods);
    case SDL_SCANCODE_PAGEDOWN: return nav(NAV_PGDN, mods);
    case SDL_SCANCODE_INSERT: return nav(NAV_INS, mods);
    case SDL_SCANCODE_DELETE: return nav(NAV_DEL, mods);
  }
  bool modified = mods & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT);
  if (scancode == SDL_SCANCODE_F11 && !modified) return MappedKey{MAPPED_FULLSCREEN, 0, 0};
  if (scancode == SDL_SCANCODE_F12 && !modified) return MappedKey{MAPPED_ALT_TAP, 0, 0};
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
    return function(scancode - SDL_SCANCODE_F1 + 1, mods);
  if (scancode >= SDL_SCANCODE_KP_DIVIDE && scancode <= SDL_SCANCODE_KP_PERIOD) return keypad(scancode, mods);

  // A character key: its character without modifiers from the layout's key code where that is
  // ASCII, else from its place on the keyboard.
  char base = keycode > ' ' && keycode < 0x7F ? char(keycode) : us_char(scancode);
  if (keycode == ' ') base = ' ';
  if (base == 0) return MappedKey{MAPPED_TEXT, 0, 0};
  if (ctrl(mods) && !alt(mods)) return key(chord(base, mods));
  if (mods & KMOD_LALT) return key(chord(base, mods));
  // Right Alt alone is AltGr on many layouts: the text decides.
  if (mods & KMOD_RALT) return MappedKey{MAPPED_TEXT, chord(base, mods), uint32_t(uint8_t(base))};
  return MappedKey{MAPPED_TEXT, 0, uint32_t(uint8_t(base))};
}

uint16_t key_for_text(uint32_t cp) {
  if (cp >= ' ' && cp < 0x7F) return key_for_char(char(cp));
  int pc = cp >= 0x80 ? cp437_from_code_point(cp) : -1;
  return pc < 0 ? 0 : pc_key(0, uint8_t(pc));
}

int shift_flags_of(int mods) {
  int flags = 0;
  if (mods & KMOD_LSHIFT) flags |= SHIFT_LEFT;
  if (mods & KMOD_RSHIFT) flags |= SHIFT_RIGHT;
  if (mods & KMOD_CTRL) flags |= SHIFT_CTRL;
  if (mods & KMOD_ALT) flags |= SHIFT_ALT;
  return flags;
}
