// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fields of the state block owned by the test mode and the tuning mode.
#include <cstdint>

constexpr int TONE_TABLE_SIZE = 39;  // signalling numbers 0 (no tone) to 38
constexpr int TONE_BYTES = 2;
constexpr int TUNING_ITEMS = 7;

struct TestState {
  uint8_t entry;            // the frequency table entry shown, 0..14; its channel number is entry + 1
  char entry_text[3];       // the channel field
  uint8_t signalling;       // the signalling number shown, 0..38
  char signalling_text[3];  // the signalling field
  char tone_text[6];        // "%3.1f" of the tone the tone bytes were made from
  uint8_t tone_bytes[TONE_BYTES];
  uint8_t sent_entry;  // the entry and signalling number last sent to the radio
  uint8_t sent_signalling;
  uint8_t
      transmit;   // 1 from a transmit on (or a tuning item that transmits) until the radio took transmit off
  uint8_t field;  // the focused field: 0 channel, 1 signalling
  uint8_t abandon;  // set while a tuning item runs and after a Cancel of a link failure in the tuning mode
  // Tuning item table: edit data offset of each tuning item's byte, filled at start-up.
  uint16_t tuning_items[TUNING_ITEMS];
};
