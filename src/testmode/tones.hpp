// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tones the test mode puts on the radio, by signalling number, and their two tone bytes.
#include <cstdint>

#include "core/test_state.hpp"

// 0.0 (no tone), then the 38 standard CTCSS tones in ascending order, in Hz.
extern const float tone_table[TONE_TABLE_SIZE];

// "%3.1f" of the tone of signalling number n; text holds 6 bytes.
void format_tone(int n, char* text);
// The tone text (a tone table entry printed with "%3.1f") as two tone bytes: hundreds and tens
// digit, then units and tenths digit, a nibble each (67.0 Hz is 06 70).
void tone_to_bytes(const char* text, uint8_t bytes[TONE_BYTES]);
