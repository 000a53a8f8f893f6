// SPDX-License-Identifier: GPL-3.0-or-later
// Printable characters, Alt and Ctrl combinations, the function, cursor and editing keys as a PC
// keyboard (US layout) gives them.
#include <cstring>

#include "host/keyboard.hpp"

// Unshifted and shifted characters of consecutive scan codes, from the scan code given.
static const char* const rows[] = {
    "1234567890-=", "!@#$%^&*()_+",   // 02h..0Dh
    "qwertyuiop[]", "QWERTYUIOP{}",   // 10h..1Bh
    "asdfghjkl;'`", "ASDFGHJKL:\"~",  // 1Eh..29h
    "\\zxcvbnm,./", "|ZXCVBNM<>?",    // 2Bh..35h
};
static const uint8_t first[] = {0x02, 0x02, 0x10, 0x10, 0x1E, 0x1E, 0x2B, 0x2B};

// The scan code of the key that types c, with or without Shift; 0 when no key types it.
static uint8_t scan_of(char c) {
  if (c == ' ') return 0x39;
  if (c == 0) return 0;
  for (int i = 0; i < 8; i++) {
    const char* p = std::strchr(rows[i], c);
    if (p) return uint8_t(first[i] + (p - rows[i]));
  }
  return 0;
}

uint16_t key_for_char(char c) { return pc_key(scan_of(c), uint8_t(c)); }

uint16_t key_alt_char(char c) {
  if (c >= '1' && c <= '9') return pc_key(uint8_t(0x78 + (c - '1')), 0);
  if (c == '0') return pc_key(0x81, 0);
  if (c == '-') return pc_key(0x82, 0);
  if (c == '=') return pc_key(0x83, 0);
  return pc_key(scan_of(c), 0);
}

char shifted_char(char c) {
  if (c == 0) return 0;
  for (int i = 0; i < 8; i += 2) {
    const char* p = std::strchr(rows[i], c);
    if (p) return rows[i + 1][p - rows[i]];
  }
  return c;
}

uint16_t key_ctrl_char(char c) {
  if (c >= 'a' && c <= 'z') return pc_key(scan_of(c), uint8_t(c & 0x1F));
  switch (c) {
    case '[': return pc_key(0x1A, 0x1B);
    case '\\': return pc_key(0x2B, 0x1C);
    case ']': return pc_key(0x1B, 0x1D);
    case '6': return pc_key(0x07, 0x1E);
    case '-': return pc_key(0x0C, 0x1F);
    case '2': return pc_key(0x03, 0x00);
    case ' ': return KEY_SPACE;
  }
  return 0;
}

uint16_t key_function(int n, int with) {
  if (n <= 10) {
    if (with & KEY_WITH_ALT) return key_alt_f(n);
    if (with & KEY_WITH_CTRL) return key_ctrl_f(n);
    if (with & KEY_WITH_SHIFT) return key_shift_f(n);
    return key_f(n);
  }
  int f11 = (with & KEY_WITH_ALT)     ? SCAN_ALT_F11
            : (with & KEY_WITH_CTRL)  ? SCAN_CTRL_F11
            : (with & KEY_WITH_SHIFT) ? SCAN_SHIFT_F11
                                      : key_scan(KEY_F11);
  return pc_key(uint8_t(f11 + n - 11), 0);
}

uint16_t key_nav(int nav, int with) {
  // Scan codes of the keys in NavKey order: plain (or with Shift), with Ctrl, with Alt.
  static const uint8_t scans[10][3] = {
      {key_scan(KEY_UP), SCAN_CTRL_UP, SCAN_ALT_UP},
      {key_scan(KEY_DOWN), SCAN_CTRL_DOWN, SCAN_ALT_DOWN},
      {key_scan(KEY_RIGHT), SCAN_CTRL_RIGHT, SCAN_ALT_RIGHT},
      {key_scan(KEY_LEFT), SCAN_CTRL_LEFT, SCAN_ALT_LEFT},
      {key_scan(KEY_HOME), SCAN_CTRL_HOME, SCAN_ALT_HOME},
      {key_scan(KEY_END), SCAN_CTRL_END, SCAN_ALT_END},
      {key_scan(KEY_PGUP), SCAN_CTRL_PGUP, SCAN_ALT_PGUP},
      {key_scan(KEY_PGDN), SCAN_CTRL_PGDN, SCAN_ALT_PGDN},
      {key_scan(KEY_INS), SCAN_CTRL_INS, SCAN_ALT_INS},
      {key_scan(KEY_DEL), SCAN_CTRL_DEL, SCAN_ALT_DEL},
  };
  int col = (with & KEY_WITH_ALT) ? 2 : (with & KEY_WITH_CTRL) ? 1 : 0;
  return pc_key(scans[nav][col], 0);
}

uint16_t key_control(uint16_t key, int with) {
  bool alt = with & KEY_WITH_ALT, ctrl = with & KEY_WITH_CTRL;
  uint8_t scan = key_scan(key);
  switch (key) {
    case KEY_ESC: return alt ? pc_key(scan, 0) : KEY_ESC;
    case KEY_ENTER: return alt ? pc_key(scan, 0) : ctrl ? pc_key(scan, 0x0A) : KEY_ENTER;
    case KEY_TAB:
      return alt                       ? pc_key(SCAN_ALT_TAB, 0)
             : ctrl                    ? pc_key(SCAN_CTRL_TAB, 0)
             : (with & KEY_WITH_SHIFT) ? KEY_BACKTAB
                                       : KEY_TAB;
    case KEY_BACKSPACE: return alt ? pc_key(scan, 0) : ctrl ? pc_key(scan, 0x7F) : KEY_BACKSPACE;
  }
  return key;
}
