// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Data files: a 50-byte header ("VRC38T", 0xFF filler, "V0100") and the 1024-byte radio image.
#include <cstddef>

#include "files/data_format.hpp"

constexpr const char* DATA_EXT = ".DAT";

// dir, a backslash unless dir is a drive root of three characters or fewer, then name.
void full_path(char* out, size_t size, const char* dir, const char* name);
// The working file name := the current data file name up to its first '.', at most 12 characters.
void base_name();
// Cuts name (a buffer of at least 12 bytes) at a '.' among its first 9 characters, else after 9.
void strip_extension(char* name);
// Appends ".DAT" as far as the buffer of size bytes holds it.
void add_extension(char* name, size_t size);

// On the file of the data path named by the working file name. Load: 0 loaded (the new-data
// flag, the current data file name and the command code CMD_ESC set), 1 a disk error was shown,
// 2 the file cannot be opened or is not a data file (said so, unless it is not there). Save:
// 0 written (current data file name and CMD_ESC set), 1 a disk error, a full disk or a read-only
// file was shown, 2 the file cannot be created. Delete: 0 deleted, 1 otherwise (a read-only file
// without a message).
int load_data_file();
int save_data_file();
int delete_data_file();
