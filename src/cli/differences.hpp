// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The differences between two images, as fields a person reads ("channel 3 receive: file
// 462.56250, radio 462.55000"), with raw addresses for the bytes no field names.
#include <cstdint>
#include <cstdio>

// Prints one line a difference; a and b name the two sides. Returns the number of lines.
// Only bytes below end are compared (the radio is written up to 0x3D7).
int print_differences(FILE* out, const uint8_t* a, const char* a_name, const uint8_t* b, const char* b_name,
                      int end);
