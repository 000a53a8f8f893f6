// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exchanges of the test mode and the tuning mode: the radio on a frequency table entry with a
// tone, its transmitter, its test state, and its alignment values. No screen: each returns 0, or 1
// on any failure (test_read_channels says more).
#include <cstdint>

// Results of test_read_channels.
constexpr int CHANNELS_FOUND = 0;
constexpr int CHANNELS_LINK_FAILED = 1;
constexpr int CHANNELS_NONE = 2;  // no entry is usable in both the edit data and the radio

int test_select_channel(int entry);        // entry 0..14, sent as its number 1..15
int test_set_tone(const uint8_t tone[2]);  // tone bytes; 00 00 goes out as FF FF, no tone
int test_transmit(int on);
int test_read_channels();  // the radio's frequency table into the radio image
int test_enter();  // the tuning data block into the radio image and the edit data, then the test state
int test_leave();  // the closing read of block 0x3F8 into the radio image

int tune_key_pair();              // the key pair that switches the radio's adjustment on and off
int tune_prepare_item(int item);  // the radio on tuning item 0..6
int tune_send_value(int item);    // the item's byte of the tuning data block (edit data)
