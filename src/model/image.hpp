// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The radio image and the edit data: moving data between them, the defaults, empty frequencies.

// Edit data into the radio image.
void pack_image();
// Radio image into the edit data, then the two mirror flags from the first used slot.
void unpack_image();
// Radio image all 0xFF, then unpack_image.
void clear_image();
// keep false: clear everything first (start-up); keep true: only write the default fields.
void set_defaults(bool keep);
// True when the receive (which 0) or transmit (which 1) frequency of the slot is all 0xFF.
bool frequency_is_empty(int slot, int which);
