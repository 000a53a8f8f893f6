// SPDX-License-Identifier: GPL-3.0-or-later
// The PC keys of the console's virtual key codes.
#include "host/wincon/key_map.hpp"

#include "host/cp437.hpp"
#include "host/keyboard.hpp"

#include <windows.h>

namespace {

// AltGr is Right Alt with Left Ctrl: a layout's third level, whose text decides.
bool altgr(uint32_t s) { return (s & RIGHT_ALT_PRESSED) && (s & LEFT_CTRL_PRESSED); }
bool alt(uint32_t s) { return (s & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) && !altgr(s); }
bool ctrl(uint32_t s) { return (s & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) && !altgr(s); }
bool shift(uint32_t s) { return s & SHIFT_PRESSED; }

// The modifiers held, as the PC's key tables take them.
int with(uint32_t s) {
  return (shift(s) ? KEY_WITH_SHIFT : 0) | (ctrl(s) ? KEY_WITH_CTRL : 0) | (alt(s) ? KEY_WITH_ALT : 0);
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
    case VK_ESCAPE: return key_control(KEY_ESC, with(s));
    case VK_RETURN: return key_control(KEY_ENTER, with(s));
    case VK_TAB: return key_control(KEY_TAB, with(s));
    case VK_BACK: return key_control(KEY_BACKSPACE, with(s));
    case VK_UP: return key_nav(NAV_UP, with(s));
    case VK_DOWN: return key_nav(NAV_DOWN, with(s));
    case VK_RIGHT: return key_nav(NAV_RIGHT, with(s));
    case VK_LEFT: return key_nav(NAV_LEFT, with(s));
    case VK_HOME: return key_nav(NAV_HOME, with(s));
    case VK_END: return key_nav(NAV_END, with(s));
    case VK_PRIOR: return key_nav(NAV_PGUP, with(s));
    case VK_NEXT: return key_nav(NAV_PGDN, with(s));
    case VK_INSERT: return key_nav(NAV_INS, with(s));
    case VK_DELETE: return key_nav(NAV_DEL, with(s));
  }
  if (k.vk >= VK_F1 && k.vk <= VK_F12) return key_function(k.vk - VK_F1 + 1, with(s));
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
