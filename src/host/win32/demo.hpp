// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The demo radio of --demo on Windows: the simulated radio in the program's own process, on a
// line of its own that COM1 is mapped to, for as long as the program runs.
#include <cstdint>
#include <string>

// The device name COM1 has while the demo radio is on it.
constexpr char DEMO_DEVICE[] = "demo radio";

// Starts the demo radio. It keeps its EEPROM in vrc38t\demo-radio.eep of the user's local
// application data, made from image_file on the first start, so it keeps what is written to it.
// Returns 0 with DEMO_DEVICE in device, or -1 with error set.
int demo_start(const char* image_file, std::string& device, std::string& error);
// Saves what was written to the radio and stops it.
void demo_stop();

// The line to the demo radio, for the serial calls: bytes reach it as a 9600 bit/s line would
// carry them, and its answers arrive on its own timing.
bool demo_line(const char* device);
void demo_line_open();
void demo_line_close();
int demo_line_write(const uint8_t* bytes, int count);
int demo_line_read(uint8_t* bytes, int max);
void demo_line_discard();
// Sleeps until an answer byte has arrived or ticks() reaches tick.
void demo_line_wait(uint32_t tick);
