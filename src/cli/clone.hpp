// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One data file to many radios at once: a process for each port (the program's state is one
// block, so each radio gets a program of its own), each with the backup, the write and the
// verify of the command line's write. The radios report to the first process through a pipe.
#include <cstdint>
#include <string>
#include <vector>

#include "core/model_state.hpp"

// Writes the image to the radio on every port. While a terminal is attached (and not quiet) a
// table on stderr shows each port's model, phase and percent; at the end one line a port with
// its result and "N radios: K written and verified, M failed" on stdout. Ctrl+C stops every radio
// at its next block and names those that hold a partial write. 0 when every radio was written
// and verified, else 1.
int clone_radios(const uint8_t image[IMAGE_SIZE], const std::vector<std::string>& ports, bool force,
                 bool quiet);
