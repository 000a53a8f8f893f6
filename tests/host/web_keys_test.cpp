// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's key events as the keys of a PC keyboard: what each KeyboardEvent (its code, the
// character of its key, the modifiers held) gives as BIOS scan code and character.
#include "host/web/web_keys.hpp"

#include <gtest/gtest.h>

#include "host/keyboard.hpp"

namespace {

constexpr int SHIFT = WEB_MOD_SHIFT, CTRL = WEB_MOD_CTRL, ALT = WEB_MOD_ALT, META = WEB_MOD_META;

struct KeyCase {
  const char* code;
  uint32_t ch;  // the event's key when it is one character, else 0
  int mods;
  uint16_t key;  // scan code << 8 | character, as INT 16h gives it
};

TEST(WebKeys, KeyDownsGiveThePcKeys) {
  const KeyCase cases[] = {
      // Letters, digits and punctuation: the character the layout typed, with its US scan code.
      {"KeyA", 'a', 0, 0x1E61},
      {"KeyA", 'A', SHIFT, 0x1E41},
      {"KeyZ", 'y', 0, 0x1579},  // a layout whose key there types y
      {"Digit1", '1', 0, 0x0231},
      {"Digit1", '!', SHIFT, 0x0221},
      {"Minus", '-', 0, 0x0C2D},
      {"Space", ' ', 0, 0x3920},
      {"Period", '.', META, 0x342E},      // the Meta key changes nothing
      {"KeyE", 0xE9, 0, 0x0082},          // é: the PC character set's byte, no scan code
      {"KeyQ", '@', CTRL | ALT, 0x0340},  // AltGr as Windows reports it: the character typed
      // Ctrl and Alt with a key: by the key's code, whatever the layout types with them.
      {"KeyA", 'a', CTRL, 0x1E01},
      {"KeyZ", 'z', CTRL | SHIFT, 0x2C1A},
      {"BracketLeft", '[', CTRL, 0x1A1B},
      {"Digit2", '2', CTRL, 0x0300},
      {"IntlBackslash", '<', CTRL, 0x2B1C},
      {"KeyX", 0x2248, ALT, 0x2D00},  // Alt+X where the layout types a symbol with Alt
      {"KeyQ", 'q', ALT | SHIFT, 0x1000},
      {"Digit1", '1', ALT, 0x7800},
      {"Equal", '=', ALT, 0x8300},
      {"Space", ' ', ALT, 0x3920},
      {"KeyA", 'a', ALT | CTRL, 0x1E00},  // Alt wins over Ctrl
      // F1..F12 plain, with Shift, Ctrl, Alt.
      {"F1", 0, 0, 0x3B00},
      {"F10", 0, 0, 0x4400},
      {"F1", 0, SHIFT, 0x5400},
      {"F10", 0, SHIFT, 0x5D00},
      {"F4", 0, CTRL, 0x6100},
      {"F10", 0, CTRL, 0x6700},
      {"F1", 0, ALT, 0x6800},
      {"F10", 0, ALT | SHIFT, 0x7100},
      {"F11", 0, 0, 0x8500},
      {"F12", 0, SHIFT, 0x8800},
      {"F11", 0, CTRL, 0x8900},
      {"F12", 0, ALT, 0x8C00},
      // Keys that type no character, alone and with the modifiers.
      {"Escape", 0, 0, 0x011B},
      {"Escape", 0, ALT, 0x0100},
      {"Backspace", 0, 0, 0x0E08},
      {"Backspace", 0, CTRL, 0x0E7F},
      {"Tab", 0, 0, 0x0F09},
      {"Tab", 0, SHIFT, 0x0F00},
      {"Tab", 0, CTRL, 0x9400},
      {"Enter", 0, 0, 0x1C0D},
      {"Enter", 0, CTRL, 0x1C0A},
      {"NumpadEnter", 0, ALT, 0x1C00},
      {"ArrowUp", 0, 0, 0x4800},
      {"ArrowDown", 0, SHIFT, 0x5000},
      {"ArrowLeft", 0, 0, 0x4B00},
      {"ArrowRight", 0, CTRL, 0x7400},
      {"ArrowUp", 0, ALT, 0x9800},
      {"Home", 0, CTRL, 0x7700},
      {"End", 0, 0, 0x4F00},
      {"PageUp", 0, CTRL, 0x8400},
      {"PageDown", 0, 0, 0x5100},
      {"Insert", 0, 0, 0x5200},
      {"Delete", 0, 0, 0x5300},
      // The keypad: digits where NumLock typed them, else the cursor keys printed on it.
      {"Numpad8", '8', 0, 0x4838},
      {"Numpad8", 0, 0, 0x4800},
      {"Numpad0", '0', 0, 0x5230},
      {"Numpad1", 0, CTRL, 0x7500},
      {"NumpadDecimal", ',', 0, 0x532C},
      {"NumpadDecimal", 0, 0, 0x5300},
      {"NumpadAdd", '+', 0, 0x4E2B},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " ch " << c.ch << " mods " << c.mods);
    WebKey k = web_key_down(c.code, c.ch, c.mods);
    EXPECT_EQ(k.kind, WEB_KEY_KEY);
    EXPECT_EQ(k.key, c.key) << std::hex << k.key;
  }
}

// The modifier keys change the shift flags; F12 alone stands for a tap of Alt; keys a PC
// keyboard has no key for give nothing.
TEST(WebKeys, ModifiersTheAltTapAndKeysWithoutAPcKey) {
  const struct {
    const char* code;
    int flag;
  } modifiers[] = {{"ShiftLeft", SHIFT_LEFT},    {"ShiftRight", SHIFT_RIGHT}, {"ControlLeft", SHIFT_CTRL},
                   {"ControlRight", SHIFT_CTRL}, {"AltLeft", SHIFT_ALT},      {"AltRight", SHIFT_ALT}};
  for (const auto& m : modifiers) {
    SCOPED_TRACE(m.code);
    EXPECT_EQ(web_modifier_flag(m.code), m.flag);
    WebKey k = web_key_down(m.code, 0, 0);
    EXPECT_EQ(k.kind, WEB_KEY_MODIFIER);
    EXPECT_EQ(k.shift, m.flag);
  }
  EXPECT_EQ(web_modifier_flag("KeyA"), 0);
  EXPECT_EQ(web_modifier_flag("MetaLeft"), 0);

  EXPECT_EQ(web_key_down("F12", 0, 0).kind, WEB_KEY_ALT_TAP);  // with modifiers it is F12 (above)

  const KeyCase nothing[] = {
      {"MetaLeft", 0, 0, 0},    {"CapsLock", 0, 0, 0}, {"F13", 0, 0, 0},       {"F1x", 0, 0, 0},
      {"Numpad5", 0, 0, 0},     {"", 0, 0, 0},         {"KeyE", 0x20AC, 0, 0},  // no € in the PC's set
      {"Period", '.', CTRL, 0},                                                 // Ctrl+. has no PC key
  };
  for (const KeyCase& c : nothing) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(web_key_down(c.code, c.ch, c.mods).kind, WEB_KEY_NONE);
  }
}

}  // namespace
