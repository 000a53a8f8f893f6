// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/image.hpp"

#include <cstring>

#include "core/state.hpp"
#include "model/layout.hpp"
#include "model/model_code.hpp"
#include "model/radio_models.hpp"

namespace {

// The default signalling table, entries 1..38.
constexpr uint16_t default_signalling[SIGNALLING_COUNT] = {
    0x0670, 0x0719, 0x0744, 0x0770, 0x0797, 0x0825, 0x0854, 0x0885, 0x0915, 0x0948, 0x0974, 0x1000, 0x1035,
    0x1072, 0x1109, 0x1148, 0x1188, 0x1230, 0x1273, 0x1318, 0x1365, 0x1413, 0x1462, 0x1514, 0x1567, 0x1622,
    0x8132, 0x8155, 0x8134, 0x8243, 0x8311, 0x8346, 0x8315, 0x8351, 0x8423, 0x8664, 0x8431, 0x8723,
};

}  // namespace

// Copies only the bytes of the edit data. The mirror flags lockout_flag and spare_flag are not
// folded into the option bytes here.
void pack_image() { std::memcpy(g.model.image, g.model.edit, IMAGE_SIZE); }

// When no slot has a receive frequency, the loop runs out and both mirror flags keep their earlier
// values.
void unpack_image() {
  std::memcpy(g.model.edit, g.model.image, IMAGE_SIZE);
  // Every slot counts here, the frequency table entries too, not only the channels.
  for (int s = 0; s < SLOT_COUNT; s++) {
    if (frequency_is_empty(s, 0)) continue;
    uint8_t options = g.model.edit[slot_offset(s) + CH_OPTIONS];
    // Both flags end up as 0 or 1: the lockout bit is already bit 0, the spare bit is shifted down
    // from bit 2. As in the option byte, 1 means off for the lockout.
    g.model.lockout_flag = options & OPTION_LOCKOUT_OFF;
    g.model.spare_flag = (options & OPTION_SPARE) >> 2;
    return;
  }
}

void clear_image() {
  std::memset(g.model.image, ERASED, IMAGE_SIZE);
  unpack_image();
}

// Apart from the clearing, this writes to the edit data alone, so the radio image holds none of
// the defaults until pack_image runs. With keep true, the model code, destination and frequencies
// survive.
void set_defaults(bool keep) {
  uint8_t* e = g.model.edit;
  if (!keep) {
    clear_image();
    std::memcpy(e + MODEL_CODE, radio_models[DEFAULT_MODEL].code, MODEL_CODE_LENGTH);
    e[DESTINATION_SECOND] = 0;
    e[DESTINATION_FIRST] = 0;
    e[FIXED_F0] = 0xF0;
  }
  // Number 1 names the first signalling entry, and the channel loop below stores that entry's
  // word, 0x0670 (67.0 Hz), so numbers and words agree.
  for (int c = 0; c < CHANNEL_COUNT; c++) {
    e[DECODE_NUMBER + c] = 1;
    e[ENCODE_NUMBER + c] = 1;
  }
  for (int n = 0; n < SIGNALLING_COUNT; n++) store_word(e + signalling_offset(n), default_signalling[n]);
  for (int c = 0; c < CHANNEL_COUNT; c++) {
    store_word(e + channel_offset(c) + CH_DECODE, default_signalling[0]);
    store_word(e + channel_offset(c) + CH_ENCODE, default_signalling[0]);
  }
  e[MONI_KEY] = 3;
  // Reads the destination in the edit data, so it must come after the clearing block. That block
  // zeroes both characters, which leads to the else branch: 2 units of 30 s, a 60 s timer.
  if (destination_is("E2")) {
    e[TOT_TIMER] = 1;
    e[TOT_REKEY] = 6;
    e[TOT_RESET] = 6;
  } else {
    e[TOT_TIMER] = 2;
    e[TOT_REKEY] = 0;
    e[TOT_RESET] = 0;
  }
  e[SQUELCH_LEVEL] = 9;
  // Uses OR so that the other feature bits keep their values when keep is true.
  e[FEATURE_BITS] |= FEATURE_BEEP | FEATURE_BATTERY_SAVE | FEATURE_SELF_PROGRAMMING;
  g.model.lockout_flag = 1;
  g.model.spare_flag = 1;
}

bool frequency_is_empty(int slot, int which) {
  const uint8_t* p = g.model.edit + slot_offset(slot) + (which ? CH_TX_FREQ : CH_RX_FREQ);
  return p[0] == ERASED && p[1] == ERASED && p[2] == ERASED && p[3] == ERASED;
}
