#pragma once
// The BIOS equipment word.
#include <cstdint>

// Bit 0 diskettes present, bits 4-5 video (3 = 80x25 monochrome), bits 6-7 diskette count - 1,
// bits 9-11 serial port count.
uint16_t equipment();

// The word of a machine with a monochrome or colour adapter, serial ports and diskettes: what
// the backends' equipment() reports.
uint16_t equipment_word(bool mono, int serial_ports, int diskettes);
