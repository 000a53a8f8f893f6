// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The demo radio of --demo: ht880-sim on a pseudo-terminal, for as long as the program runs.
#include <string>

// Starts the simulator on a new pseudo-terminal. The demo radio keeps its EEPROM in
// vrc38t/demo-radio.eep of the user's data directory, made from image_file on the first start,
// so it keeps what is written to it. Returns 0 with the pseudo-terminal's path in device, or -1
// with error set.
int demo_start(const char* sim_path, const char* image_file, std::string& device, std::string& error);
// Stops the simulator (it also stops by itself when the program dies).
void demo_stop();
