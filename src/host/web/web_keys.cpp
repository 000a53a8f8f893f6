// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's key events as the keys of a PC keyboard (US layout for the scan codes).
#include "host/web/web_keys.hpp"

#include <cstring>

#include "host/keyboard.hpp"

struct NamedKey {
  const char* code;
  uint16_t key;
};

// Keys that type no character, by their KeyboardEvent code.
static const NamedKey named_keys[] = {
    {"Escape", KEY_ESC},        {"Backspace", KEY_BACKSPACE}, {"Tab", KEY_TAB},    {"Enter", KEY_ENTER},
    {"NumpadEnter", KEY_ENTER}, {"Home", KEY_HOME},           {"ArrowUp", KEY_UP}, {"PageUp", KEY_PGUP},
    {"ArrowLeft", KEY_LEFT},    {"ArrowRight", KEY_RIGHT},    {"End", KEY_END},    {"ArrowDown", KEY_DOWN},
    {"PageDown", KEY_PGDN},     {"Insert", KEY_INS},          {"Delete", KEY_DEL}, {"F11", KEY_F11},
};

static const struct {
  const char* code;
  int flag;
} modifier_keys[] = {
    {"ShiftLeft", SHIFT_LEFT},    {"ShiftRight", SHIFT_RIGHT}, {"ControlLeft", SHIFT_CTRL},
    {"ControlRight", SHIFT_CTRL}, {"AltLeft", SHIFT_ALT},      {"AltRight", SHIFT_ALT},
};

int web_modifier_flag(const char* code) {
  for (const auto& m : modifier_keys)
    if (std::strcmp(code, m.code) == 0) return m.flag;
  return 0;
}

// F1..F10 with the modifiers held, as the PC keyboard gives them.
static uint16_t function_key(int n, int mods) {
  if (mods & WEB_MOD_ALT) return key_alt_f(n);
  if (mods & WEB_MOD_CTRL) return key_ctrl_f(n);
  if (mods & WEB_MOD_SHIFT) return key_shift_f(n);
  return key_f(n);
}

// The character of a key without Shift, for Ctrl and Alt combinations: from the code, so that
// the layout's Alt or Ctrl characters do not stand in the way ("KeyQ" is q, "Digit1" is 1).
static char code_char(const char* code) {
  if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && !code[4])
    return char(code[3] - 'A' + 'a');
  if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && !code[6]) return code[5];
  static const NamedKey punctuation[] = {{"Minus", '-'},        {"Equal", '='},      {"BracketLeft", '['},
                                         {"BracketRight", ']'}, {"Backslash", '\\'}, {"Semicolon", ';'},
                                         {"Quote", '\''},       {"Backquote", '`'},  {"Comma", ','},
                                         {"Period", '.'},       {"Slash", '/'},      {"Space", ' '}};
  for (const auto& p : punctuation)
    if (std::strcmp(code, p.code) == 0) return char(p.key);
  return 0;
}

WebKey web_key_down(const char* code, uint32_t ch, int mods) {
  if (int flag = web_modifier_flag(code)) return WebKey{WEB_KEY_MODIFIER, 0, uint8_t(flag)};
  if (std::strcmp(code, "F12") == 0) return WebKey{WEB_KEY_ALT_TAP, 0, 0};
  if (code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
    int n = code[1] - '0';
    if (code[2] == '0' && n == 1 && !code[3]) return WebKey{WEB_KEY_KEY, function_key(10, mods), 0};
    if (!code[2]) return WebKey{WEB_KEY_KEY, function_key(n, mods), 0};
  }
  for (const auto& k : named_keys) {
    if (std::strcmp(code, k.code) != 0) continue;
    if (k.key == KEY_TAB && (mods & WEB_MOD_SHIFT)) return WebKey{WEB_KEY_KEY, KEY_BACKTAB, 0};
    return WebKey{WEB_KEY_KEY, k.key, 0};
  }
  if (mods & (WEB_MOD_CTRL | WEB_MOD_ALT)) {
    char c = code_char(code);
    uint16_t key = (mods & WEB_MOD_ALT) ? (c ? key_alt_char(c) : 0) : key_ctrl_char(c);
    return key ? WebKey{WEB_KEY_KEY, key, 0} : WebKey{WEB_KEY_NONE, 0, 0};
  }
  if (ch >= 0x20 && ch < 0x7F) return WebKey{WEB_KEY_KEY, key_for_char(char(ch)), 0};
  return WebKey{WEB_KEY_NONE, 0, 0};
}
