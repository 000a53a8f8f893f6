// The equipment word of the machine the terminal stands for.
#include "host/equipment.hpp"
#include "host/term/tty.hpp"

uint16_t equipment() {
  // Bits 4-5 the video adapter (3 monochrome, 2 colour 80x25), 9-11 the serial ports,
  // bit 0 diskettes present and 6-7 their count less one.
  uint16_t word = uint16_t((tty.mono ? 3 : 2) << 4 | (tty.options.serial_ports & 7) << 9);
  if (tty.options.diskettes > 0) word |= uint16_t(1 | ((tty.options.diskettes - 1) & 3) << 6);
  return word;
}
