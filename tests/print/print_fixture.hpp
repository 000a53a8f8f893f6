// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The radio of the printing tests, made from an image that holds the defaults: a VHF model for
// "US", four channels used (1, 2, 4 and 15), signalling entry 5 empty, 20 and 38 changed, a
// reset time and a tuning value never set (0xFF). tests/print/golden/ holds its reports.
// Header only: the unit tests and the end-to-end tests both use it.
#include <cstdint>
#include <cstring>

#include "model/layout.hpp"
#include "model/radio_models.hpp"

namespace print_fixture {

inline void put_bcd(uint8_t* p, uint32_t bcd) {
  for (int i = 0; i < 4; i++) p[i] = uint8_t(bcd >> (8 * i));
}

// A channel: receive and transmit frequency as BCD digits, decode and encode signalling numbers
// with their codes, option bits.
inline void put_channel(uint8_t* image, int c, uint32_t rx, uint32_t tx, uint8_t dec, uint16_t dec_code,
                        uint8_t enc, uint16_t enc_code, uint8_t options) {
  uint8_t* r = image + channel_offset(c);
  put_bcd(r + CH_RX_FREQ, rx);
  put_bcd(r + CH_TX_FREQ, tx);
  store_word(r + CH_DECODE, dec_code);
  store_word(r + CH_ENCODE, enc_code);
  r[CH_OPTIONS] = options;
  image[DECODE_NUMBER + c] = dec;
  image[ENCODE_NUMBER + c] = enc;
}

inline void apply(uint8_t* image) {
  std::memcpy(image + MODEL_CODE, radio_models[MODEL_VHF].code, MODEL_CODE_LENGTH);
  image[DESTINATION_FIRST] = 'U';
  image[DESTINATION_SECOND] = 'S';
  image[MONI_KEY] = 1;
  image[TOT_TIMER] = 4;
  image[TOT_REKEY] = 0;
  image[TOT_RESET] = 0xFF;
  image[SQUELCH_LEVEL] = 5;
  image[FEATURE_BITS] = 0xF9;  // beep on, battery save off, self-programming on
  store_word(image + signalling_offset(4), 0xFFFF);
  store_word(image + signalling_offset(19), 0x2503);
  store_word(image + signalling_offset(37), 0xC723);
  put_channel(image, 0, 0x15512500, 0x15512500, 1, 0x0670, 1, 0x0670, 0xFC);  // lockout on
  put_channel(image, 1, 0x14652000, 0x14712000, 27, 0x8132, 6, 0x0825, 0xFE);
  put_channel(image, 3, 0x46256250, 0x46756250, 0xFF, 0xFFFF, 38, 0xC723, 0xFF);
  put_channel(image, 14, 0x44000000, 0x44000000, 12, 0x1000, 12, 0x1000, 0xFD);
  uint8_t* tuning = image + TUNING_BLOCK;
  tuning[0] = 0x5A;  // battery
  tuning[1] = 0x05;  // squelch (tight)
  tuning[2] = 0x23;  // squelch (open)
  tuning[3] = 0x50;  // RF power
  tuning[7] = 0x91;  // frequency tune
  tuning[8] = 0x64;  // ST deviation
  tuning[9] = 0xFF;  // DST deviation, never set
}

}  // namespace print_fixture
