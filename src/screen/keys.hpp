// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The key reader: command codes, global hot keys, status row, cursor, and the line editor.
#include <cstdint>

enum Command : int16_t {
  CMD_ESC = 0,
  CMD_F1 = 1,
  CMD_F2,
  CMD_F3,
  CMD_F4,
  CMD_F5,
  CMD_F6,
  CMD_F7,
  CMD_F8,
  CMD_F9,
  CMD_F10,
  CMD_ENTER = 20,
  CMD_UP = 41,
  CMD_DOWN,
  CMD_LEFT,
  CMD_RIGHT,
  CMD_PGUP = 45,
  CMD_PGDN,
  CMD_HOME,
  CMD_END,
  CMD_DOT = 50,
  CMD_KEY_Y = 60,
  CMD_KEY_N,
  CMD_KEY_H,
  CMD_KEY_L,
  CMD_KEY_R,
  CMD_KEY_A,
  CMD_KEY_B,
  CMD_KEY_C,
  CMD_KEY_D,
  CMD_KEY_O,
  CMD_DIGIT = 98,
  CMD_LETTER = 99,
  CMD_INS = -1,
  CMD_DEL = -2,
  CMD_ALT_TAP = -3,
  CMD_CTRL_TAP = -5,
  CMD_TAB = -6,
  CMD_BACKTAB = -7,
  CMD_SHIFT = -10,
  CMD_SHIFT_F1 = -11,
  CMD_SHIFT_F2 = -12,
  CMD_SHIFT_F3 = -13,
  CMD_SHIFT_F4 = -14,
  CMD_SHIFT_F5 = -15,
  CMD_SHIFT_F6 = -16,
  CMD_SHIFT_F7 = -17,
  CMD_SHIFT_F8 = -18,
  CMD_SHIFT_F9 = -19,
  CMD_SHIFT_F10 = -20,
  CMD_CTRL_F1 = -21,
  CMD_CTRL_F10 = -30,
  CMD_ALT_F1 = -31,
  CMD_ALT_F7 = -37,
  CMD_ALT_F8 = -38,
  CMD_ALT_F9 = -39,
  CMD_ALT_F10 = -40,
  CMD_HANDLED = -99,
  CMD_NONE = -100,
};

// Input types of the line editor.
constexpr int INPUT_NUMBER = 0;    // digits, space ('.' starts a new text)
constexpr int INPUT_DECIMAL = 1;   // digits, space, one '.'
constexpr int INPUT_CODE = 2;      // digits, space, A-Z
constexpr int INPUT_FILENAME = 4;  // file-name characters
constexpr int INPUT_PATH = 5;      // any printable character
constexpr int INPUT_TONE = 6;      // ST tone or DST code

// What the key reader calls in higher layers, wired by the program at start-up (see app/wiring.cpp);
// an action left null does nothing.
struct KeyHooks {
  void (*help)();               // F1: the help for the current help context
  void (*exit_confirmation)();  // F3
  void (*save)();               // F4: save to the current data file
  void (*print_edit_data)();    // F5
  void (*print_tuning_data)();  // F5 in the tuning mode
  void (*idle)(int mode);       // while a key is awaited: mode 0 on entry, 1 on every pass
  int (*idle_wait_ms)();        // how long one wait may last before idle needs to run again
};
extern KeyHooks key_hooks;

void read_key();      // sets g.screen.command, key_char, letter; runs the hot keys
void run_hot_keys();  // the global hot keys on the command code just read
void wait_any_key();
void put_status_row(int n, const char* text, const char* shift_text);
void redraw_status_row(int n);
int line_editor(int x, int y, uint8_t attr, int width, int type, char* text);
void hide_cursor();
void block_cursor();
void restore_cursor();
void set_cursor_position(int x, int y);
