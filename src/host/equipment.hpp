// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The BIOS equipment word.
#include <cstdint>

// Bit 0 diskettes present, bits 4-5 video (3 = 80x25 monochrome), bits 6-7 diskette count - 1,
// bits 9-11 serial port count.
uint16_t equipment();

// What the program reads of it.
inline bool equipment_mono(uint16_t word) { return (word & 0x30) == 0x30; }
inline int equipment_serial_ports(uint16_t word) { return word >> 9 & 7; }
inline int equipment_diskettes(uint16_t word) { return word & 1 ? (word >> 6 & 3) + 1 : 0; }

// The word of a machine with a monochrome or colour adapter, serial ports and diskettes: what
// the backends' equipment() reports.
uint16_t equipment_word(bool mono, int serial_ports, int diskettes);
