// SPDX-License-Identifier: GPL-3.0-or-later
// The equipment word of the machine the terminal stands for.
#include "host/equipment.hpp"
#include "host/term/tty.hpp"

uint16_t tty_equipment() { return equipment_word(tty.mono, tty.options.serial_ports, tty.options.diskettes); }
