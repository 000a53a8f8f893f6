// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/frequency.hpp"

#include <cstdio>
#include <cstring>

#include "core/state.hpp"
#include "model/image.hpp"
#include "model/layout.hpp"
#include "model/number.hpp"
#include "model/radio_models.hpp"

namespace {

constexpr int32_t MAX_BCD_FREQUENCY = 99999999;  // 8 BCD digits of 10 Hz

// Rounds v to the grid: down by the remainder, up a whole grid when the remainder reaches half.
int32_t round_to_grid(int32_t v, int32_t grid, int32_t half) {
  int32_t r = v % grid;
  return v - r + (r >= half ? grid : 0);
}

}  // namespace

void format_bcd_frequency(const uint8_t* b, char* text) {
  if (b[0] == ERASED && b[1] == ERASED && b[2] == ERASED && b[3] == ERASED) {
    std::snprintf(text, FREQUENCY_TEXT_SIZE, "%9s", "");
    return;
  }
  double khz = (b[3] >> 4) * 100000 + (b[3] & 15) * 10000 + (b[2] >> 4) * 1000 + (b[2] & 15) * 100 +
               (b[1] >> 4) * 10 + (b[1] & 15) + (b[0] >> 4) * 0.1 + (b[0] & 15) * 0.01;
  // Nibbles above 9 (not BCD) could give 10 characters; the field holds 9.
  std::snprintf(text, FREQUENCY_TEXT_SIZE, "%8.5lf", khz * 0.001);
}

void format_frequency(int slot, int which, char* text) {
  format_bcd_frequency(g.model.edit + slot_offset(slot) + (which ? CH_TX_FREQ : CH_RX_FREQ), text);
}

void clamp_frequency_text(char* text) {
  constexpr double MHZ = 100000.0;  // 10 Hz units in a MHz
  double f = clamp_with_beep(read_number(text), TYPED_FREQUENCY_LOW / MHZ, TYPED_FREQUENCY_HIGH / MHZ);
  std::snprintf(text, FREQUENCY_TEXT_SIZE, "%9.5f", f);
}

int store_table_frequency(int entry, const char* text) {
  return store_entry_frequency(g.model.edit, entry, text);
}

int store_entry_frequency(uint8_t* data, int entry, const char* text) {
  uint8_t* p = data + entry_offset(entry);
  double f = read_number(text);
  if (text[0] == 0 || f == 0) {
    std::memset(p + ENTRY_FREQ, ERASED, 8);
    return 0;
  }
  for (int i = 0; i < 9 && text[i]; i++)
    if (text[i] == ' ') return -1;
  double units = f * 100000.0;
  if (!(units >= 0 && units < 100000000.0)) return -1;  // keeps the conversion defined
  // Rounded: 136.2 x 100000.0 is 13619999.999..., which truncated would lie off both grids. The
  // text holds at most five decimals, so no value the text names moves.
  int32_t v = int32_t(units + 0.5);
  uint8_t step = p[ENTRY_STEP];
  switch (step) {
    case 0: v = round_to_grid(v, 500, 250); break;
    case 2: v = round_to_grid(v, 1000, 500); break;
    case 3: v = round_to_grid(v, 1250, 625); break;
    default: {
      // 5 kHz or 6.25 kHz, whichever grid lies nearer; on both grids the model decides.
      step = model_by_third_character(data + MODEL_CODE).default_step;
      int32_t a = round_to_grid(v, 500, 250);
      int32_t b = round_to_grid(v, 625, 313);
      if (v % 500 == 0 && v % 625 == 0) break;
      int32_t da = v > a ? v - a : a - v;
      int32_t db = v > b ? v - b : b - v;
      if (da < db) {
        v = a;
        step = 0;
      } else {
        v = b;
        step = 1;
      }
    }
  }
  // Rounding up can pass 999.99999 MHz; the entry is left as it was.
  if (v > MAX_BCD_FREQUENCY) return -1;
  p[ENTRY_STEP] = step;
  encode_bcd_frequency(uint32_t(v), p + ENTRY_FREQ);
  encode_bcd_frequency(uint32_t(v), p + ENTRY_FREQ_COPY);
  return 0;
}

const char* step_text(int code) {
  switch (code) {
    case 0: return "5.00k";
    case 1: return "6.25k";
    case 2: return "10.0k";
    case 3: return "12.5k";
    default: return "     ";
  }
}

void encode_bcd_frequency(uint32_t v, uint8_t* p) {
  for (int i = 0; i < 4; i++) {
    p[i] = uint8_t((v / 10 % 10) << 4 | v % 10);
    v /= 100;
  }
}
