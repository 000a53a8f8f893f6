// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fields of the state block owned by the radio data model.
#include <cstdint>

constexpr int IMAGE_SIZE = 1024;

struct ModelState {
  uint8_t image[IMAGE_SIZE];  // the radio image: the copy exchanged with radio, files and memory map
  uint8_t edit[IMAGE_SIZE];   // the edit data: what the editors change
  uint8_t new_data;           // set by whoever replaces the whole edit data
  // Mirrors of the channel option bits of the first used slot, set by unpack_image.
  uint8_t lockout_flag;  // bit 0: 1 means busy channel lockout off
  uint8_t spare_flag;    // bit 2: the spare channel flag
};
