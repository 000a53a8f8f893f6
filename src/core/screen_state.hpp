// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fields of the state block owned by the text-screen toolkit.
#include <cstdint>

// Which global hot-key action runs (the File menu sets it too).
enum HotKeyBox : uint8_t {
  HOTKEY_BOX_NONE = 0,
  HOTKEY_BOX_HELP = 1,
  HOTKEY_BOX_EXIT = 3,
  HOTKEY_BOX_SAVE = 4,
  HOTKEY_BOX_PRINT = 5,
};

struct ScreenState {
  // Where the user is: read by the help, the line editor and the F5 hot key.
  uint16_t menu_path;
  uint16_t help_topic;
  // The command-code state of the key reader.
  int16_t command;   // CMD_ code of the last key
  uint8_t key_char;  // last key character, letters upper case
  uint8_t letter;    // 1 when key_char is A-Z
  uint8_t modifier;  // 0 idle, 1 Alt down, 2 Ctrl down, 3 Shift down, 10 ignore the next release
  uint8_t alt_use;   // 0, 1 while Alt is down alone, 2 once a key was read with Alt down

  // Hot keys.
  uint8_t hotkey_box;   // HOTKEY_BOX_*: which hot-key action runs
  uint8_t hotkey_busy;  // 1 while a save, print or exit action runs
  uint16_t saved_menu_path;
  uint16_t saved_help_topic;

  uint8_t f2_leave;  // set by a caller when F2 must end the line editor's input at once

  // Shown by the next choice dialog on its status row instead of its key help (why a serial
  // device would not open); the dialog clears it. The row's 78 cells and the NUL.
  char status_note[79];

  // The status row texts last drawn: normal and while Shift is held.
  char status_text[100];
  char status_shift_text[100];

  // Cursor shape found at start-up.
  int cursor_start, cursor_end;

  uint8_t mono;  // monochrome adapter

  // Screen layers: a layer is held while its flag is set.
  uint8_t layer_held[121];
  uint8_t layers[121][4010];

  // The date-and-time field of the main screen.
  char clock_text[32];
  uint8_t clock_second;      // second of the last reading + 1, 0 before the first
  uint32_t clock_read_tick;  // ticks() at the last reading
  uint32_t clock_due;        // earliest tick at which the next second can begin
};
