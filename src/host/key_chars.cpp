// SPDX-License-Identifier: GPL-3.0-or-later
// Printable characters and Alt combinations as a PC keyboard (US layout) gives them.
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
