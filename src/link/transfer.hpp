// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The screens of the radio operations, on the exchanges of link/protocol.hpp.
#include <cstdint>

#include "link/protocol.hpp"

// radio_connect_check, with the refusal of a read and the question before a write when the
// radio's model is not set (CONNECT_REFUSED when the user declines).
int radio_connect(int kind);
int radio_read_image();   // 128 blocks into the radio image, then unpack_image
int radio_write_image();  // pack_image, then the image up to 0x3D7
void radio_transfer(int write);
void progress_update(uint16_t total, uint16_t done);
void radio_clear_eeprom();
// Why the port would not open, on the status row of the next Check connection question.
void show_link_reason();

// The Program menu's items "Read from radio" and "Write to radio" (Clear EEPROM is
// radio_clear_eeprom).
void read_from_radio();
void write_to_radio();
