// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The byte layout of the radio's 1024-byte EEPROM, shared by the radio image and the edit data.
// All 16-bit words are little-endian. Bytes not named here are carried unchanged.
#include <cstdint>

// 0x000..0x00F: not interpreted.

// The 32 slots of 16 bytes from 0x010 to 0x20F: slots 0..14 are the channel records, slots 16..30
// the frequency table entries; slots 15 and 31 are not interpreted.
constexpr int SLOT_BASE = 0x010;
constexpr int SLOT_SIZE = 16;
constexpr int SLOT_COUNT = 32;
constexpr int CHANNEL_COUNT = 15;
constexpr int ENTRY_COUNT = 15;
constexpr int ENTRY_FIRST_SLOT = 16;  // frequency table entry k is slot k + 16

constexpr int slot_offset(int slot) { return SLOT_BASE + SLOT_SIZE * slot; }
constexpr int channel_offset(int c) { return slot_offset(c); }                   // 0x010 + 16c
constexpr int entry_offset(int k) { return slot_offset(ENTRY_FIRST_SLOT + k); }  // 0x110 + 16k

// Channel record, relative to its slot.
constexpr int CH_RX_FREQ = 0;   // 4 bytes BCD, 10 Hz units, least significant byte first
constexpr int CH_TX_FREQ = 4;   // 4 bytes BCD
constexpr int CH_DECODE = 8;    // tone code word
constexpr int CH_ENCODE = 10;   // tone code word
constexpr int CH_OPTIONS = 12;  // channel option bits (inverted sense)
constexpr int CH_RX_STEP = 13;  // step code, copied from the frequency table entry
constexpr int CH_TX_STEP = 14;  // copied from byte +14 of the frequency table entry
// +15: not interpreted, never moved.

// Channel option bits: a set bit switches the feature off.
constexpr uint8_t OPTION_LOCKOUT_OFF = 0x01;     // busy channel lockout off
constexpr uint8_t OPTION_BEAT_SHIFT_OFF = 0x02;  // beat shift off
constexpr uint8_t OPTION_SPARE = 0x04;           // spare channel flag

// Frequency table entry, relative to its slot.
constexpr int ENTRY_FREQ = 0;       // 4 bytes BCD; all 0xFF: entry empty
constexpr int ENTRY_FREQ_COPY = 4;  // written together with +0, same value
constexpr int ENTRY_STEP = 13;      // step code
constexpr int ENTRY_CARRIED = 14;   // never written by the editors; copied into channel +14

// 0x200..0x21F: not interpreted.

// Signalling table: 38 tone code words.
constexpr int SIGNALLING_BASE = 0x220;
constexpr int SIGNALLING_COUNT = 38;
constexpr int signalling_offset(int n) { return SIGNALLING_BASE + 2 * n; }  // n = 0..37

// 0x26C..0x27F: not interpreted.

// Per slot: the frequency entry number (channels only) and the signalling numbers.
constexpr int CHANNEL_ENTRY_NUMBER = 0x280;  // + c: 1..15, 0xFF none
constexpr int DECODE_NUMBER = 0x290;         // + s: 1..38, 0xFF none; s = 0..31
constexpr int ENCODE_NUMBER = 0x2B0;         // + s: 1..38, 0xFF none; s = 0..31

// Optional features.
constexpr int FEATURE_BITS = 0x3C0;
constexpr uint8_t FEATURE_BEEP = 0x01;
constexpr uint8_t FEATURE_BATTERY_SAVE = 0x02;
constexpr uint8_t FEATURE_SELF_PROGRAMMING = 0x08;  // bits 2 and 4..7 stay as they were
constexpr int SQUELCH_LEVEL = 0x3C1;                // 0..9
constexpr int MONI_KEY = 0x3C2;   // 0 Off, 1 Monitor Momentary, 2 Monitor Lock, 3 SQ Off Momentary
constexpr int TOT_TIMER = 0x3C3;  // units of 30 s, 0..10, 0 off
constexpr int TOT_REKEY = 0x3C4;  // seconds, 0..60, 0 off
constexpr int TOT_RESET = 0x3C5;  // seconds, 0..15, 0 off

// Destination code: two characters in reverse order (the first shown is at 0x3D1).
constexpr int DESTINATION_FIRST = 0x3D1;
constexpr int DESTINATION_SECOND = 0x3D0;
constexpr int FIXED_F0 = 0x3D2;    // 0xF0 after a clearing default and after Model Confirm
constexpr int MODEL_CODE = 0x3D3;  // five characters (model/radio_models.hpp)
constexpr int MODEL_CODE_LENGTH = 5;
// 0x3D8..0x3FF: the tuning values lie here; the radio is written only up to RADIO_WRITE_END.
constexpr int RADIO_WRITE_END = 0x3D8;
constexpr int TUNING_BLOCK = 0x3F0;  // the tuning data block (16 bytes)

constexpr uint8_t ERASED = 0xFF;  // an erased byte: unset
constexpr uint16_t TONE_NONE = 0xFFFF;
constexpr uint16_t TONE_NONE_ALT = 0x7FFF;  // shown as empty too

inline uint16_t load_word(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline void store_word(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
