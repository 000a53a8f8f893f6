// SPDX-License-Identifier: GPL-3.0-or-later
// The equipment word, shared by the backends.
#include "host/equipment.hpp"

uint16_t equipment_word(bool mono, int serial_ports, int diskettes) {
  // Video 3 is monochrome, 2 colour 80x25.
  uint16_t word = uint16_t((mono ? 3 : 2) << 4 | (serial_ports & 7) << 9);
  if (diskettes > 0) word |= uint16_t(1 | ((diskettes - 1) & 3) << 6);
  return word;
}
