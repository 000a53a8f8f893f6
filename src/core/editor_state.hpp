// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fields of the state block owned by the editors subsystem.
#include <cstdint>

struct EditorState {
  // The channel table's cursor: channel 0..14 (also its line) and column 0 Receive, 2 Dec, 4 Shft.
  uint8_t channel;
  uint8_t column;
  // The field each dialog had last, kept for the whole run: Model Confirm 0 Model Type,
  // 1 Destination; Optional Feature 0..7.
  uint8_t model_field;
  uint8_t feature_field;
  // The Signalling Table editor's cursor: entry index 0..37.
  uint8_t signalling_cursor;
  // The RF Frequency Table editor's cursor: column 0 frequency and 1 step of entries 1..8,
  // 2 frequency and 3 step of entries 9..15; line 0..7 (0..6 on the right half).
  uint8_t table_column;
  uint8_t table_line;
  // The ST/DST pick list window: column 0..2, first visible row 0..73, cursor line 0..9.
  uint8_t pick_column;
  uint8_t pick_top;
  uint8_t pick_line;
};
