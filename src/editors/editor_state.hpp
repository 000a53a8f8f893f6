#pragma once
// Fields of the state block owned by the editors subsystem.
#include <cstdint>

struct EditorState {
  // The channel table's cursor: channel 0..14 (also its line) and column 0 Receive, 2 Dec, 4 Shft.
  uint8_t channel;
  uint8_t column;
};
