// SPDX-License-Identifier: GPL-3.0-or-later
#include "testmode/tones.hpp"

#include <cstdio>
#include <cstdlib>

// Turns a signalling number into tone text, and that text into packed decimal digits for the
// radio.
const float tone_table[TONE_TABLE_SIZE] = {
    0.0f,   67.0f,  71.9f,  74.4f,  77.0f,  79.7f,  82.5f,  85.4f,  88.5f,  91.5f,  94.8f,  97.4f,  100.0f,
    103.5f, 107.2f, 110.9f, 114.8f, 118.8f, 123.0f, 127.3f, 131.8f, 136.5f, 141.3f, 146.2f, 151.4f, 156.7f,
    162.2f, 167.9f, 173.8f, 179.9f, 186.2f, 192.8f, 203.5f, 210.7f, 218.1f, 225.7f, 233.6f, 241.8f, 250.3f,
};

void format_tone(int n, char* text) { std::snprintf(text, 6, "%3.1f", double(tone_table[n])); }

void tone_to_bytes(const char* text, uint8_t bytes[TONE_BYTES]) {
  double x = std::strtod(text, nullptr);
  // The added 0.05 keeps a product just under a whole tenth from truncating down: 103.5 gives
  // 1035.5, cut to 1035, then bytes 10 35 hex.
  int n = int((x + 0.05) * 10);  // tenths of a hertz
  bytes[0] = uint8_t(n / 1000 * 16 + n % 1000 / 100);
  bytes[1] = uint8_t(n % 100 / 10 * 16 + n % 10);
}
