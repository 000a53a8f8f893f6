// SPDX-License-Identifier: GPL-3.0-or-later
// The PC keys of the console's virtual key codes.
#include "host/wincon/key_map.hpp"

#include "host/cp437.hpp"
#include "host/keyboard.hpp"

#include <windows.h>

namespace {

enum Nav { NAV_UP, NAV_DOWN, NAV_RIGHT, NAV_LEFT, NAV_HOME, NAV_END, NAV_PGUP, NAV_PGDN, NAV_INS, NAV_DEL };
// Scan codes of the cursor and editing keys: plain (or with Shift), with Ctrl, with Alt.
const uint8_t nav_scans[10][3] = {
    {0x48, 0x8D, 0x98}, {0x50, 0x91, 0xA0}, {0x4D, 0x74, 0x9D}, {0x4B, 0x73, 0x9B}, {0x47, 0x77, 0x97},
    {0x4F, 0x75, 0x9F}, {0x49, 0x84, 0x99}, {0x51, 0x76, 0xA1}, {0x52, 0x92, 0xA2}, {0x53, 0x93, 0xA3},
};

// AltGr is Right Alt with Left Ctrl: a layout's third level, whose text decides.
bool altgr(uint32_t s) { return (s & RIGHT_ALT_PRESSED) && (s & LEFT_CTRL_PRESSED); }
bool alt(uint32_t s) { return (s & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) && !altgr(s); }
bool ctrl(uint32_t s) { return (s & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) && !altgr(s); }
bool shift(uint32_t s) { return s & SHIFT_PRESSED; }

uint16_t nav(int n, uint32_t s) {
  int col = alt(s) ? 2 : ctrl(s) ? 1 : 0;
  return pc_key(nav_scans[n][col], 0);
}

// Function key n (1..12); Alt before Ctrl before Shift, as the BIOS has them.
uint16_t function(int n, uint32_t s) {
  if (n <= 10) {
    if (alt(s)) return key_alt_f(n);
    if (ctrl(s)) return key_ctrl_f(n);
    if (shift(s)) return key_shift_f(n);
    return key_f(n);
  }
  int scan = n == 11 ? 0x85 : 0x86;
  if (alt(s))
    scan += 6;
  else if (ctrl(s))
    scan += 4;
  else if (shift(s))
    scan += 2;
  return pc_key(uint8_t(scan), 0);
}

// The character a key gives without modifiers in the US layout, by its virtual key.
char us_char(uint16_t vk) {
  if (vk >= 'A' && vk <= 'Z') return char(vk - 'A' + 'a');
  if (vk >= '0' && vk <= '9') return char(vk);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_OEM_MINUS: return '-';
    case VK_OEM_PLUS: return '=';
    case VK_OEM_4: return '[';
    case VK_OEM_6: return ']';
    case VK_OEM_5: return '\\';
    case VK_OEM_102: return '\\';
    case VK_OEM_1: return ';';
    case VK_OEM_7: return '\'';
    case VK_OEM_3: return '`';
    case VK_OEM_COMMA: return ',';
    case VK_OEM_PERIOD: return '.';
    case VK_OEM_2: return '/';
  }
  return 0;
}

// The key of a typed character: the PC keyboard's (US layout) for ASCII, else the byte of the
// PC character set with scan code 0; 0 for a character it cannot type.
uint16_t text_key(uint16_t ch) {
  if (ch >= ' ' && ch < 0x7F) return key_for_char(char(ch));
  int pc = ch >= 0x80 ? cp437_from_code_point(ch) : -1;
  return pc < 0 ? 0 : pc_key(0, uint8_t(pc));
}

}  // namespace

bool console_modifier(uint16_t vk) {
  switch (vk) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU: return true;
  }
  return false;
}

uint16_t console_key_down(const ConsoleKey& k) {
  uint32_t s = k.state;
  if (console_modifier(k.vk)) return 0;
  switch (k.vk) {
    case VK_ESCAPE: return alt(s) ? pc_key(0x01, 0) : KEY_ESC;
    case VK_RETURN: return alt(s) ? pc_key(0x1C, 0) : ctrl(s) ? pc_key(0x1C, 0x0A) : KEY_ENTER;
    case VK_TAB:
      return alt(s) ? pc_key(0xA5, 0) : ctrl(s) ? pc_key(0x94, 0) : shift(s) ? KEY_BACKTAB : KEY_TAB;
    case VK_BACK: return alt(s) ? pc_key(0x0E, 0) : ctrl(s) ? pc_key(0x0E, 0x7F) : KEY_BACKSPACE;
    case VK_UP: return nav(NAV_UP, s);
    case VK_DOWN: return nav(NAV_DOWN, s);
    case VK_RIGHT: return nav(NAV_RIGHT, s);
    case VK_LEFT: return nav(NAV_LEFT, s);
    case VK_HOME: return nav(NAV_HOME, s);
    case VK_END: return nav(NAV_END, s);
    case VK_PRIOR: return nav(NAV_PGUP, s);
    case VK_NEXT: return nav(NAV_PGDN, s);
    case VK_INSERT: return nav(NAV_INS, s);
    case VK_DELETE: return nav(NAV_DEL, s);
  }
  if (k.vk >= VK_F1 && k.vk <= VK_F12) return function(k.vk - VK_F1 + 1, s);
  if (k.vk >= VK_NUMPAD0 && k.vk <= VK_NUMPAD9) {
    static const uint8_t digit_scans[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    return pc_key(digit_scans[k.vk - VK_NUMPAD0], uint8_t('0' + (k.vk - VK_NUMPAD0)));
  }
  // A character key: with Ctrl or Alt the PC's chord of its US character, else what it typed.
  char base = us_char(k.vk);
  if (base && ctrl(s) && !alt(s)) return key_ctrl_char(base);
  if (base && alt(s)) return base == ' ' ? KEY_SPACE : key_alt_char(base);
  return text_key(k.ch);
}

int console_shift_flags(uint32_t state, int shift_keys) {
  int flags = 0;
  if (state & SHIFT_PRESSED) flags |= shift_keys & (SHIFT_LEFT | SHIFT_RIGHT) ? shift_keys : SHIFT_LEFT;
  if (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) flags |= SHIFT_CTRL;
  if (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) flags |= SHIFT_ALT;
  return flags;
}
