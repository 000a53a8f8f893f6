// SPDX-License-Identifier: GPL-3.0-or-later
// The demo radio's EEPROM: what `vrc38t --demo` finds in its simulated radio (data/demo.eep).
#include <cstring>

#include "radio_sim.hpp"

// A frequency in 10 Hz units as 8 BCD digits, least significant byte first.
static void put_frequency(uint8_t* at, unsigned value) {
  for (int i = 0; i < 4; i++) {
    at[i] = uint8_t((value / 10 % 10) << 4 | value % 10);
    value /= 100;
  }
}

void sim_demo_image(uint8_t e[SIM_EEPROM_SIZE]) {
  std::memset(e, 0xFF, SIM_EEPROM_SIZE);
  static const uint16_t signalling[38] = {
      0x0670, 0x0719, 0x0744, 0x0770, 0x0797, 0x0825, 0x0854, 0x0885, 0x0915, 0x0948, 0x0974, 0x1000, 0x1035,
      0x1072, 0x1109, 0x1148, 0x1188, 0x1230, 0x1273, 0x1318, 0x1365, 0x1413, 0x1462, 0x1514, 0x1567, 0x1622,
      0x8132, 0x8155, 0x8134, 0x8243, 0x8311, 0x8346, 0x8315, 0x8351, 0x8423, 0x8664, 0x8431, 0x8723};
  for (int n = 0; n < 38; n++) {
    e[0x220 + 2 * n] = uint8_t(signalling[n]);
    e[0x221 + 2 * n] = uint8_t(signalling[n] >> 8);
  }
  // The frequency table: entry number, frequency in 10 Hz, step code.
  static const struct {
    unsigned frequency;
    uint8_t step;
  } table[6] = {{14652000, 0}, {14700000, 0}, {15162500, 3}, {15512500, 3}, {15680000, 2}, {16255000, 0}};
  for (int k = 0; k < 6; k++) {
    uint8_t* entry = e + 0x110 + 16 * k;
    put_frequency(entry, table[k].frequency);
    put_frequency(entry + 4, table[k].frequency);
    entry[13] = table[k].step;
  }
  // Channels: frequency entry number, signalling number (0 none), option bits.
  static const struct {
    uint8_t entry, code, options;
  } channels[6] = {{1, 1, 0xFF}, {2, 12, 0xFF}, {3, 27, 0xFE}, {4, 30, 0xFC}, {5, 0, 0xFF}, {6, 18, 0xFD}};
  for (int c = 0; c < 6; c++) {
    uint8_t* record = e + 0x010 + 16 * c;
    const uint8_t* entry = e + 0x110 + 16 * (channels[c].entry - 1);
    std::memcpy(record, entry, 8);
    uint16_t tone = channels[c].code ? signalling[channels[c].code - 1] : 0xFFFF;
    record[8] = record[10] = uint8_t(tone);
    record[9] = record[11] = uint8_t(tone >> 8);
    record[12] = channels[c].options;
    record[13] = entry[13];
    record[14] = entry[14];
    e[0x280 + c] = channels[c].entry;
    e[0x290 + c] = e[0x2B0 + c] = channels[c].code ? channels[c].code : 0xFF;
  }
  // Features: beep, battery save and self-programming on; squelch 5; Moni key "Monitor
  // Momentary"; time-out timer 30 s, rekey 6 s, reset 6 s (destination E2).
  e[0x3C0] = 0xFF;
  e[0x3C1] = 5;
  e[0x3C2] = 1;
  e[0x3C3] = 1;
  e[0x3C4] = 6;
  e[0x3C5] = 6;
  std::memcpy(e + 0x3D0,
              "2E\xF0"
              "4471R",
              8);
  // Tuning values: battery, squelch tight and open, RF power, frequency, ST and DST deviation.
  e[0x3F0] = 0x5A;
  e[0x3F1] = 0x05;
  e[0x3F2] = 0x23;
  e[0x3F3] = 0x32;
  e[0x3F7] = 0x91;
  e[0x3F8] = 0x3C;
  e[0x3F9] = 0x46;
}
