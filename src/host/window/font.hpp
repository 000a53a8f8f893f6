// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The console font of the window: a PSF bitmap font as the Linux console loads them (PSF1 or
// PSF2, gzip-compressed or not), with the glyph of each CP437 character found through the font's
// Unicode table; or a PCF font of the X server in the PC's encoding (glyph n is character n).
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int FONT_MAX_HEIGHT = 32;

struct ConsoleFont {
  int height;  // scan lines of a glyph; glyphs are 8 dots wide
  // The glyph of each character byte, one byte per scan line, bit 7 the leftmost dot.
  uint8_t glyphs[256][FONT_MAX_HEIGHT];
  int missing;  // characters the font has no glyph for: they show the font's replacement glyph
};

// The font in the bytes of a file (decompressed), PSF or PCF. Returns 0, or -1 with error set.
int parse_console_font(const uint8_t* data, size_t size, ConsoleFont* font, std::string& error);
// Reads a font file, gzip-compressed or plain. Returns 0, or -1 with error set (naming the file).
int load_console_font(const char* path, ConsoleFont* font, std::string& error);
// The first of the system's fonts that covers the PC character set best: default8x16 (Debian's
// console-data, the VGA's own), else Terminus in the PC's encoding (xfonts-terminus-dos, whose
// package asks nothing at install, which the window package recommends), else Uni2-VGA16 or
// Lat15-VGA16 (console-setup, lacking some of the PC's symbols), in the directories where
// distributions keep them. Returns 0 with the file's path, or -1 with error set.
int load_system_font(ConsoleFont* font, std::string& path, std::string& error);
