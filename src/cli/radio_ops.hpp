// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line's radio operations, on the exchanges the screens use: the same bytes on the
// wire, the same silence limits. Each opens the link, does its work and closes it; each returns
// 0, or 1 after a message on stderr.
#include <cstdint>
#include <string>

#include "core/model_state.hpp"

extern bool cli_quiet;          // no progress bar
extern char read_backup[4200];  // the backup of the last read, "" when it could not be saved
// In place of the progress bar (each radio of a clone reports to the table): what the operation
// does ("connecting", "saving the radio's contents", "writing", "verifying") and how many bytes
// of the image it has done. nullptr: the progress bar.
extern void (*cli_report)(const char* what, uint16_t total, uint16_t done);

// The port of the settings file, or "COM1", "COM2" or a device path (which becomes COM1).
void choose_port(const std::string& port);
// Reads the whole radio. verify: reads it again and re-reads each block that differs until two
// reads agree (at most three times).
int read_radio(uint8_t image[IMAGE_SIZE], bool verify);
// Writes the image up to 0x3D7 with the checks of the screen's write (force: a radio of another
// model, or one whose model is not set, is written all the same). backup: the radio's contents
// are saved first. verify: read back and compared.
int write_radio(const uint8_t image[IMAGE_SIZE], bool force, bool backup, bool verify);
