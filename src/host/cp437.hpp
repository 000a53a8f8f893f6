// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The glyphs of the PC character set (code page 437) as Unicode.
#include <cstdint>

// The UTF-8 text of the glyph of a character byte: 0x00 and 0x20 are a blank, 0x01-0x1F and
// 0x7F the PC symbols, 0x80-0xFF letters, box drawing, blocks and signs.
const char* cp437_glyph(uint8_t ch);
// The Unicode code point of the glyph.
uint32_t cp437_code_point(uint8_t ch);
// The character byte 0x80-0xFF whose glyph is the code point, or -1 when there is none
// (for typed characters beyond ASCII).
int cp437_from_code_point(uint32_t cp);
