// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bytes of a data file: a 50-byte header ("VRC38T", 0xFF filler, "V0100") and the 1024-byte
// radio image. The screens' load and save and the command line share them.
#include <cstddef>
#include <cstdint>

constexpr int DATA_HEADER_SIZE = 50;
constexpr int DATA_FILE_SIZE = 1074;

void encode_data_file(const uint8_t* image, uint8_t file[DATA_FILE_SIZE]);
// The image of the file's bytes: 0, or -1 when they are not a data file (too short, or the
// magic is not there). image is left alone then.
int decode_data_file(const uint8_t* bytes, size_t n, uint8_t* image);
