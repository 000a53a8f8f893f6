// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Frequencies as text and back, and the channel steps.
#include <cstdint>

constexpr int FREQUENCY_TEXT_SIZE = 10;  // 9 characters and the NUL
// A typed frequency is held to 100..550 MHz (10 Hz units).
constexpr uint32_t TYPED_FREQUENCY_LOW = 10000000, TYPED_FREQUENCY_HIGH = 55000000;

// Text ("%8.5lf" MHz, 9 blanks when empty) of the receive (which 0) or transmit (which 1)
// frequency of a slot of the edit data. text holds FREQUENCY_TEXT_SIZE bytes.
void format_frequency(int slot, int which, char* text);
// The same of the 4 BCD bytes at b, in any image.
void format_bcd_frequency(const uint8_t* b, char* text);
// Rewrites a typed frequency as "%9.5f" of its value held to TYPED_FREQUENCY_LOW..HIGH; one beep
// when it had to clamp. text holds FREQUENCY_TEXT_SIZE bytes.
void clamp_frequency_text(char* text);
// Rounds a clamped frequency text to the step of frequency table entry 0..14 and stores it in
// the entry (and its copy). 0: stored, or cleared when the text is empty or reads as 0;
// -1: a blank within the first 9 characters, or no frequency 8 BCD digits can hold.
int store_table_frequency(int entry, const char* text);
// The same into the frequency table of any image (data: 1024 bytes of the EEPROM layout).
int store_entry_frequency(uint8_t* data, int entry, const char* text);
// "5.00k", "6.25k", "10.0k", "12.5k" for step codes 0..3, five blanks for any other code.
const char* step_text(int code);

// v (10 Hz units, 0..99999999) as 8 BCD digits, least significant pair first.
void encode_bcd_frequency(uint32_t v, uint8_t* p);
