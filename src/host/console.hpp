// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Teletype output at the cursor, outside the screen layers (as DOS prints plain text).
#include <cstdint>

void console_print(const char* text);

// The teletype itself, as the BIOS prints into a page (PAGE_BYTES) with its cursor: characters
// at the cursor keeping the cells' attributes, CR, LF, backspace, the bell; the page scrolls up
// at the bottom. The backends' console_print.
void teletype(uint8_t* page, int* col, int* row, const char* text);
