// SPDX-License-Identifier: GPL-3.0-or-later
// The key reader: command codes, modifier taps, waiting, the status row and the cursor.
#include "screen/keys.hpp"

#include <cstdio>

#include "core/state.hpp"
#include "host/keyboard.hpp"
#include "host/video.hpp"
#include "screen/layers.hpp"
#include "screen/layer_numbers.hpp"

// Modifier states.
constexpr uint8_t MOD_IDLE = 0, MOD_ALT = 1, MOD_CTRL = 2, MOD_SHIFT = 3, MOD_IGNORE_RELEASE = 10;
constexpr int CTRL_LAYER = LAYER_CTRL_HELD;

static bool is_letter(uint8_t c) { return c >= 'A' && c <= 'Z'; }

// The letter keys with codes of their own, by scan code.
static int16_t letter_key_command(uint8_t scan) {
  switch (scan) {
    case 0x15: return CMD_KEY_Y;
    case 0x31: return CMD_KEY_N;
    case 0x23: return CMD_KEY_H;
    case 0x26: return CMD_KEY_L;
    case 0x13: return CMD_KEY_R;
    case 0x1E: return CMD_KEY_A;
    case 0x30: return CMD_KEY_B;
    case 0x2E: return CMD_KEY_C;
    case 0x20: return CMD_KEY_D;
    case 0x18: return CMD_KEY_O;
  }
  return CMD_NONE;
}

// The command code of a key, before the digit rule; shift: the shift flags at the time.
static int16_t key_command(uint16_t key, int shift) {
  uint8_t scan = key_scan(key), c = key_char(key);
  bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  int16_t other = letter ? CMD_LETTER : CMD_NONE;
  if (scan >= 0x3B && scan <= 0x44) return int16_t(CMD_F1 + (scan - 0x3B));
  if (scan >= 0x54 && scan <= 0x5D) return int16_t(CMD_SHIFT_F1 - (scan - 0x54));
  if (scan >= 0x5E && scan <= 0x67) return int16_t(CMD_CTRL_F1 - (scan - 0x5E));
  if (scan >= 0x68 && scan <= 0x71) return int16_t(CMD_ALT_F1 - (scan - 0x68));
  switch (scan) {
    case 0x01: return CMD_ESC;
    case 0x39: return shift & (SHIFT_LEFT | SHIFT_RIGHT) ? CMD_SHIFT_F2 : CMD_F2;
    case 0x1C: return CMD_ENTER;
    // Arrows and Ins with a character are keypad digits under NumLock.
    case 0x48: return c ? CMD_LETTER : CMD_UP;
    case 0x50: return c ? CMD_LETTER : CMD_DOWN;
    case 0x4B: return c ? CMD_LETTER : CMD_LEFT;
    case 0x4D: return c ? CMD_LETTER : CMD_RIGHT;
    case 0x52: return c ? CMD_LETTER : CMD_INS;
    case 0x49: return CMD_PGUP;
    case 0x51: return CMD_PGDN;
    case 0x47: return CMD_HOME;
    case 0x4F: return CMD_END;
    case 0x34: return CMD_DOT;
    case 0x53: return c ? CMD_DOT : CMD_DEL;
    case 0x0F: return c ? CMD_TAB : CMD_BACKTAB;
  }
  int16_t code = letter_key_command(scan);
  return code != CMD_NONE ? code : other;
}

// What the modifiers alone do; true when that ends the read with a code.
static bool modifier_step(int shift) {
  ScreenState& s = g.screen;
  if (shift & SHIFT_ALT) {
    if (s.modifier == MOD_IDLE) {
      s.alt_use = 1;
      s.modifier = MOD_ALT;
    }
  } else if (shift & SHIFT_CTRL) {
    if (s.modifier == MOD_IDLE) {
      save_layer(CTRL_LAYER);
      s.modifier = MOD_CTRL;
    }
  } else if (shift & (SHIFT_LEFT | SHIFT_RIGHT)) {
    if (s.modifier == MOD_IDLE) {
      s.modifier = MOD_SHIFT;
      s.command = CMD_SHIFT;
      return true;
    }
  } else {
    uint8_t was = s.modifier;
    s.modifier = MOD_IDLE;
    switch (was) {
      case MOD_ALT:
        s.command = s.alt_use == 2 ? CMD_NONE : CMD_ALT_TAP;
        s.alt_use = 0;
        return true;
      case MOD_CTRL:
        // The screen as it was when Ctrl went down.
        show_layer(CTRL_LAYER);
        s.command = CMD_CTRL_TAP;
        return true;
      case MOD_SHIFT: s.command = CMD_SHIFT; return true;
    }
  }
  return false;
}

void read_key() {
  ScreenState& s = g.screen;
  s.key_char = 0;
  s.letter = 0;
  if (key_hooks.idle) key_hooks.idle(0);
  for (;;) {
    if (key_hooks.idle) key_hooks.idle(1);
    int shift = shift_flags();
    if (modifier_step(shift)) return;
    // While Ctrl is down the keys stay in the keyboard buffer until it is released.
    if (key_waiting() && s.modifier != MOD_CTRL) {
      uint16_t key = take_key();
      s.key_char = key_char(key);
      s.command = key_command(key, shift);
      if (s.alt_use == 1) s.alt_use = 2;
      if (s.key_char >= 'a' && s.key_char <= 'z') s.key_char = uint8_t(s.key_char - 'a' + 'A');
      if (s.key_char >= '0' && s.key_char <= '9') s.command = CMD_DIGIT;
      s.letter = is_letter(s.key_char);
      run_hot_keys();
      return;
    }
    wait_input(key_hooks.idle_wait_ms ? key_hooks.idle_wait_ms() : 1000);
  }
}

void wait_any_key() {
  int reference = shift_flags();
  bool changed = false;
  for (;;) {
    int shift = shift_flags();
    if (shift != reference)
      changed = true;
    else if (changed)
      return;  // a modifier went down and up again; nothing is consumed
    if (key_waiting()) break;
    wait_input(1000);
  }
  take_key();
  g.screen.key_char = 0;
  if (changed) g.screen.modifier = MOD_IGNORE_RELEASE;
}

void put_status_row(int n, const char* text, const char* shift_text) {
  snprintf(g.screen.status_text, sizeof g.screen.status_text, "%s", text);
  snprintf(g.screen.status_shift_text, sizeof g.screen.status_shift_text, "%s", shift_text);
  redraw_status_row(n);
}

void redraw_status_row(int n) {
  uint8_t attr = g.setup.attr[COLOUR_BORDER];
  set_attrs(n, 0, 24, attr, SCREEN_COLS);
  if (g.screen.modifier == MOD_SHIFT && g.screen.status_shift_text[0]) {
    put_field_text(n, 2, 24, 78, g.screen.status_shift_text);
    put_hotkey_letter(n, 0, 24, attr, 'S');
    put_hotkey_letter(n, 1, 24, attr, '+');
  } else {
    put_field_text(n, 2, 24, 78, g.screen.status_text);
    put_text(n, 0, 24, "  ");
  }
}

void hide_cursor() { cursor_shape(0x0F, 0x00); }

void block_cursor() { cursor_shape(0x00, 0x07); }

void restore_cursor() { cursor_shape(g.screen.cursor_start, g.screen.cursor_end); }

void set_cursor_position(int x, int y) { set_cursor(x, y); }
