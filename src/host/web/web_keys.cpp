// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's key events as the keys of a PC keyboard (US layout for the scan codes).
#include "host/web/web_keys.hpp"

#include <cstring>

#include "host/keyboard.hpp"
#include "host/cp437.hpp"

static_assert(WEB_MOD_SHIFT == KEY_WITH_SHIFT && WEB_MOD_CTRL == KEY_WITH_CTRL && WEB_MOD_ALT == KEY_WITH_ALT,
              "the page's modifier bits are those of the PC keys");

namespace {

struct NamedKey {
  const char* code;
  uint16_t key;
};

// The cursor and editing keys by their KeyboardEvent code.
const NamedKey nav_keys[] = {
    {"ArrowUp", NAV_UP}, {"ArrowDown", NAV_DOWN}, {"ArrowRight", NAV_RIGHT}, {"ArrowLeft", NAV_LEFT},
    {"Home", NAV_HOME},  {"End", NAV_END},        {"PageUp", NAV_PGUP},      {"PageDown", NAV_PGDN},
    {"Insert", NAV_INS}, {"Delete", NAV_DEL},
};

const NamedKey control_keys[] = {
    {"Escape", KEY_ESC}, {"Enter", KEY_ENTER},         {"NumpadEnter", KEY_ENTER},
    {"Tab", KEY_TAB},    {"Backspace", KEY_BACKSPACE},
};

const struct {
  const char* code;
  int flag;
} modifier_keys[] = {
    {"ShiftLeft", SHIFT_LEFT},    {"ShiftRight", SHIFT_RIGHT}, {"ControlLeft", SHIFT_CTRL},
    {"ControlRight", SHIFT_CTRL}, {"AltLeft", SHIFT_ALT},      {"AltRight", SHIFT_ALT},
};

const NamedKey* find(const NamedKey* keys, size_t n, const char* code) {
  for (size_t i = 0; i < n; i++)
    if (std::strcmp(code, keys[i].code) == 0) return &keys[i];
  return nullptr;
}

WebKey key(uint16_t k) { return WebKey{k ? uint8_t(WEB_KEY_KEY) : uint8_t(WEB_KEY_NONE), k, 0}; }

// Fn of "F1".."F12": n, else 0.
int function_number(const char* code) {
  if (code[0] != 'F' || code[1] < '1' || code[1] > '9') return 0;
  if (!code[2]) return code[1] - '0';
  if (code[1] == '1' && code[2] >= '0' && code[2] <= '2' && !code[3]) return 10 + code[2] - '0';
  return 0;
}

// The keypad: its digits (and point) where the key typed one (NumLock on), else the cursor
// keys printed on it; the operators always. 0 for a code of no keypad key.
uint16_t keypad_key(const char* code, uint32_t ch, int with) {
  if (std::strncmp(code, "Numpad", 6) != 0) return 0;
  const char* name = code + 6;
  static const uint8_t digit_scans[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
  static const int8_t digit_navs[10] = {NAV_INS, NAV_END,   NAV_DOWN, NAV_PGDN, NAV_LEFT,
                                        -1,      NAV_RIGHT, NAV_HOME, NAV_UP,   NAV_PGUP};
  if (name[0] >= '0' && name[0] <= '9' && !name[1]) {
    int k = name[0] - '0';
    if (ch == uint32_t('0' + k)) return pc_key(digit_scans[k], uint8_t(ch));
    return digit_navs[k] < 0 ? 0 : key_nav(digit_navs[k], with);
  }
  if (std::strcmp(name, "Decimal") == 0)  // a point, or the layout's comma
    return ch == '.' || ch == ',' ? pc_key(0x53, uint8_t(ch)) : key_nav(NAV_DEL, with);
  static const NamedKey operators[] = {{"Divide", pc_key(0x35, '/')},
                                       {"Multiply", pc_key(0x37, '*')},
                                       {"Subtract", pc_key(0x4A, '-')},
                                       {"Add", pc_key(0x4E, '+')}};
  const NamedKey* op = find(operators, sizeof operators / sizeof operators[0], name);
  return op ? op->key : 0;
}

// The character of a key without Shift, for Ctrl and Alt combinations: from the code, so that
// the layout's Alt or Ctrl characters do not stand in the way ("KeyQ" is q, "Digit1" is 1).
char code_char(const char* code) {
  if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && !code[4])
    return char(code[3] - 'A' + 'a');
  if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && !code[6]) return code[5];
  static const NamedKey punctuation[] = {
      {"Minus", '-'},     {"Equal", '='},  {"BracketLeft", '['},   {"BracketRight", ']'}, {"Backslash", '\\'},
      {"Semicolon", ';'}, {"Quote", '\''}, {"Backquote", '`'},     {"Comma", ','},        {"Period", '.'},
      {"Slash", '/'},     {"Space", ' '},  {"IntlBackslash", '\\'}};
  const NamedKey* p = find(punctuation, sizeof punctuation / sizeof punctuation[0], code);
  return p ? char(p->key) : 0;
}

// A character the layout typed: the PC key that types it, or the PC character set's byte with
// scan code 0; 0 for one the PC cannot type.
uint16_t text_key(uint32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return key_for_char(char(ch));
  int pc = ch >= 0x80 ? cp437_from_code_point(ch) : -1;
  return pc < 0 ? 0 : pc_key(0, uint8_t(pc));
}

}  // namespace

int web_modifier_flag(const char* code) {
  for (const auto& m : modifier_keys)
    if (std::strcmp(code, m.code) == 0) return m.flag;
  return 0;
}

WebKey web_key_down(const char* code, uint32_t ch, int mods) {
  int with = mods & (KEY_WITH_SHIFT | KEY_WITH_CTRL | KEY_WITH_ALT);
  if (int flag = web_modifier_flag(code)) return WebKey{WEB_KEY_MODIFIER, 0, uint8_t(flag)};
  if (int n = function_number(code)) {
    if (n == 12 && !with) return WebKey{WEB_KEY_ALT_TAP, 0, 0};
    return key(key_function(n, with));
  }
  if (const NamedKey* k = find(nav_keys, sizeof nav_keys / sizeof nav_keys[0], code))
    return key(key_nav(k->key, with));
  if (const NamedKey* k = find(control_keys, sizeof control_keys / sizeof control_keys[0], code))
    return key(key_control(k->key, with));
  if (uint16_t k = keypad_key(code, ch, with)) return key(k);
  char base = code_char(code);
  bool alt = with & KEY_WITH_ALT, ctrl = with & KEY_WITH_CTRL;
  // Ctrl with Alt that types a character of its own is AltGr (as Windows reports it): the text.
  bool alt_gr = alt && ctrl && ch >= 0x20 && ch != uint8_t(base) && ch != uint8_t(shifted_char(base));
  if (base && alt && !alt_gr) return key(base == ' ' ? KEY_SPACE : key_alt_char(base));
  if (base && ctrl && !alt) return key(key_ctrl_char(base));
  return key(text_key(ch));
}
