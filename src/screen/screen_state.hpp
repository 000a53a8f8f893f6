#pragma once
// Fields of the state block owned by the text-screen toolkit.
#include <cstdint>

struct ScreenState {
  // Where the user is: read by the help, the line editor and the F5 hot key.
  uint16_t menu_path;
  uint16_t help_topic;
  // The command-code state of the key reader.
  int16_t command;        // CMD_ code of the last key
  uint8_t key_char;       // last key character, letters upper case
  uint8_t letter;         // 1 when key_char is A-Z
};
