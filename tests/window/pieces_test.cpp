// SPDX-License-Identifier: GPL-3.0-or-later
// The pure pieces of the window backend: the console font's file formats, the painting of the
// page, the key map and the speaker's wave.
#include <gtest/gtest.h>

#include <SDL_keyboard.h>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "host/keyboard.hpp"
#include "host/window/font.hpp"
#include "host/window/key_map.hpp"
#include "host/window/raster.hpp"
#include "host/window/speaker_wave.hpp"

namespace {

// A font of 8 glyphs 16 lines high whose glyph k has every line k + 1; its table maps code
// points to glyphs.
struct FontFile {
  std::vector<uint8_t> bytes;
};

void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
void put_utf8(std::vector<uint8_t>& b, uint32_t cp) {
  if (cp < 0x80) {
    b.push_back(uint8_t(cp));
  } else if (cp < 0x800) {
    b.push_back(uint8_t(0xC0 | cp >> 6));
    b.push_back(uint8_t(0x80 | (cp & 0x3F)));
  } else {
    b.push_back(uint8_t(0xE0 | cp >> 12));
    b.push_back(uint8_t(0x80 | (cp >> 6 & 0x3F)));
    b.push_back(uint8_t(0x80 | (cp & 0x3F)));
  }
}

// Each glyph's code points; a code point list after a 0 is a sequence (of two or more).
using Table = std::vector<std::vector<uint32_t>>;

std::vector<uint8_t> psf1(const Table& table, bool with_table = true) {
  std::vector<uint8_t> b{0x36, 0x04, uint8_t(with_table ? 0x02 : 0x00), 16};
  for (int g = 0; g < 256; g++)
    for (int y = 0; y < 16; y++) b.push_back(uint8_t(g + 1));
  if (!with_table) return b;
  for (int g = 0; g < 256; g++) {
    if (g < int(table.size()))
      for (uint32_t cp : table[g]) put16(b, cp ? cp : 0xFFFE);
    put16(b, 0xFFFF);
  }
  return b;
}

std::vector<uint8_t> psf2(const Table& table, uint32_t width = 8) {
  std::vector<uint8_t> b;
  put32(b, 0x864AB572);
  put32(b, 0);
  put32(b, 32);
  put32(b, 1);  // has a table
  put32(b, uint32_t(table.size()));
  put32(b, 16);
  put32(b, 16);
  put32(b, width);
  for (size_t g = 0; g < table.size(); g++)
    for (int y = 0; y < 16; y++) b.push_back(uint8_t(g + 1));
  for (const auto& cps : table) {
    for (uint32_t cp : cps) {
      if (cp)
        put_utf8(b, cp);
      else
        b.push_back(0xFE);
    }
    b.push_back(0xFF);
  }
  return b;
}

int glyph_line(const ConsoleFont& f, int ch) { return f.glyphs[ch][0]; }

// A PCF table's format: its first four bytes, least significant first.
uint32_t le32_format(const std::vector<uint8_t>& t) {
  return uint32_t(t[0]) | uint32_t(t[1]) << 8 | uint32_t(t[2]) << 16 | uint32_t(t[3]) << 24;
}

// The glyph of each character comes from the table, in both formats: the code point of the CP437
// character (0x00 blank as 0x20, 0xC9 the double corner), the first glyph that has it; a
// character the font lacks gets the replacement glyph (U+FFFD, else '?'); sequences are not
// single characters.
TEST(ConsoleFont, GlyphsComeThroughTheUnicodeTableInBothFormats) {
  Table table = {
      {'A', 0x391},          // glyph 0: A (and Greek Alpha)
      {0x2554},              // glyph 1: the double top-left corner
      {' '},                 // glyph 2
      {0xFFFD},              // glyph 3: the replacement
      {'A'},                 // glyph 4: a second A, not taken
      {'B', 0, 'C', 0x300},  // glyph 5: B, and the sequence C + grave (not a C)
      {'?'},                 // glyph 6
  };
  for (bool two : {false, true}) {
    std::vector<uint8_t> b = two ? psf2(table) : psf1(table);
    ConsoleFont f;
    std::string error;
    ASSERT_EQ(parse_console_font(b.data(), b.size(), &f, error), 0) << error;
    EXPECT_EQ(f.height, 16);
    EXPECT_EQ(glyph_line(f, 'A'), 1);
    EXPECT_EQ(glyph_line(f, 0xC9), 2);
    EXPECT_EQ(glyph_line(f, ' '), 3);
    EXPECT_EQ(glyph_line(f, 0x00), 3);
    EXPECT_EQ(glyph_line(f, 'B'), 6);
    EXPECT_EQ(glyph_line(f, 'C'), 4) << "the replacement glyph";
    EXPECT_EQ(glyph_line(f, 0xBB), 4);
    EXPECT_EQ(f.missing, 256 - 6);  // all but A, the corner, 00h and 20h, B and ?
  }
  // Without U+FFFD the question mark stands in.
  std::vector<uint8_t> b = psf2({{'A'}, {'?'}});
  ConsoleFont f;
  std::string error;
  ASSERT_EQ(parse_console_font(b.data(), b.size(), &f, error), 0) << error;
  EXPECT_EQ(glyph_line(f, 'Z'), 2);
}

// A PCF font of 16-line cells (ascent 12) in the PC's encoding, in either byte order, with
// compressed metrics or not, its dots in either bit order: '?' (the default character) 0x3C on
// every line, 'A' 0x81 on every line, 'x' 7 lines of 0xF0 above the baseline, 2 dots in.
struct PcfForm {
  bool msb;         // most significant byte first
  bool compressed;  // metrics of a byte each
  bool bit_msb;     // leftmost dot in bit 7
  int pad;          // rows padded to 1 << pad bytes
};

std::vector<uint8_t> pcf(const PcfForm& form) {
  enum { ACCEL = 1 << 8, METRICS = 1 << 2, BITMAPS = 1 << 3, ENCODINGS = 1 << 5 };
  auto put = [&](std::vector<uint8_t>& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; i++) b.push_back(uint8_t(v >> 8 * (form.msb ? bytes - 1 - i : i)));
  };
  uint32_t order = (form.msb ? 1 << 2 : 0) | (form.bit_msb ? 1 << 3 : 0);
  struct Glyph {
    int left, right, ascent, descent;
    uint8_t dots;
  } glyphs[] = {{0, 8, 12, 4, 0x3C}, {0, 8, 12, 4, 0x81}, {2, 6, 7, 0, 0xF0}};
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> tables;
  std::vector<uint8_t> accel;
  put32(accel, order);
  for (int i = 0; i < 8; i++) accel.push_back(0);
  put(accel, 12, 4);
  put(accel, 4, 4);
  put(accel, 0, 4);
  tables.push_back({ACCEL, accel});
  std::vector<uint8_t> metrics;
  put32(metrics, order | (form.compressed ? 0x100 : 0));
  put(metrics, 3, form.compressed ? 2 : 4);
  for (const Glyph& g : glyphs) {
    for (int v : {g.left, g.right, 8, g.ascent, g.descent})
      put(metrics, uint32_t(v + (form.compressed ? 0x80 : 0)), form.compressed ? 1 : 2);
    if (!form.compressed) put(metrics, 0, 2);
  }
  tables.push_back({METRICS, metrics});
  std::vector<uint8_t> bitmaps, data;
  put32(bitmaps, order | uint32_t(form.pad));
  put(bitmaps, 3, 4);
  std::vector<uint32_t> offsets;
  for (const Glyph& g : glyphs) {
    offsets.push_back(uint32_t(data.size()));
    uint8_t dots = g.dots;
    if (!form.bit_msb) {
      uint8_t r = 0;
      for (int i = 0; i < 8; i++) r = uint8_t(r << 1 | (dots >> i & 1));
      dots = r;
    }
    for (int y = 0; y < g.ascent + g.descent; y++) {
      data.push_back(dots);
      for (int i = 1; i < 1 << form.pad; i++) data.push_back(0);
    }
  }
  for (uint32_t o : offsets) put(bitmaps, o, 4);
  for (int i = 0; i < 4; i++) put(bitmaps, uint32_t(data.size()), 4);
  bitmaps.insert(bitmaps.end(), data.begin(), data.end());
  tables.push_back({BITMAPS, bitmaps});
  std::vector<uint8_t> enc;
  put32(enc, order);
  for (uint32_t v : {0x20u, 0x7Fu, 0u, 0u, uint32_t('?')}) put(enc, v, 2);
  for (uint32_t ch = 0x20; ch <= 0x7F; ch++)
    put(enc, ch == '?' ? 0 : ch == 'A' ? 1 : ch == 'x' ? 2 : 0xFFFF, 2);
  tables.push_back({ENCODINGS, enc});

  std::vector<uint8_t> b;
  put32(b, 0x70636601);
  put32(b, uint32_t(tables.size()));
  uint32_t at = 8 + uint32_t(tables.size()) * 16;
  for (const auto& [type, bytes] : tables) {
    put32(b, type);
    put32(b, le32_format(bytes));
    put32(b, uint32_t(bytes.size()));
    put32(b, at);
    at += uint32_t(bytes.size());
  }
  for (const auto& table : tables) b.insert(b.end(), table.second.begin(), table.second.end());
  return b;
}

TEST(ConsoleFont, PcfFontsInThePcEncodingAreReadInEveryForm) {
  const PcfForm forms[] = {{true, true, true, 2}, {false, false, false, 0}, {false, true, true, 1}};
  for (const PcfForm& form : forms) {
    SCOPED_TRACE(::testing::Message() << "msb " << form.msb << " compressed " << form.compressed);
    std::vector<uint8_t> b = pcf(form);
    ConsoleFont f;
    std::string error;
    ASSERT_EQ(parse_console_font(b.data(), b.size(), &f, error), 0) << error;
    EXPECT_EQ(f.height, 16);
    for (int y = 0; y < 16; y++) {
      EXPECT_EQ(f.glyphs[int('A')][y], 0x81) << y;
      EXPECT_EQ(f.glyphs[int('?')][y], 0x3C) << y;
      EXPECT_EQ(f.glyphs[int('B')][y], 0x3C) << "the default character, line " << y;
      EXPECT_EQ(f.glyphs[0xC9][y], 0x3C) << "outside the encoding, line " << y;
      EXPECT_EQ(f.glyphs[int('x')][y], y >= 5 && y < 12 ? 0x3C : 0) << y;
    }
    EXPECT_EQ(f.missing, 256 - 3);
    b.resize(b.size() - 40);  // the encodings cut short
    EXPECT_EQ(parse_console_font(b.data(), b.size(), &f, error), -1);
    EXPECT_EQ(error, "the font file is cut short");
  }
}

TEST(ConsoleFont, AFontWithoutATableIsInTheOrderOfThePcCharacterSet) {
  std::vector<uint8_t> b = psf1({}, false);
  ConsoleFont f;
  std::string error;
  ASSERT_EQ(parse_console_font(b.data(), b.size(), &f, error), 0) << error;
  EXPECT_EQ(glyph_line(f, 0xC9), 0xCA);
  EXPECT_EQ(f.missing, 0);
}

TEST(ConsoleFont, FilesThatAreNoUsableFontAreRefused) {
  std::vector<uint8_t> cut = psf1({{'A'}});
  cut.resize(200);
  std::vector<uint8_t> tall = psf1({{'A'}});
  tall[3] = 40;
  struct {
    std::vector<uint8_t> bytes;
    const char* error;
  } cases[] = {
      {{'n', 'o', 'n', 'e'}, "not a PSF or PCF font"},
      {cut, "the font file is cut short"},
      {tall, "not a font of 8-dot glyphs 8 to 32 lines high"},
      {psf2({{'A'}}, 12), "not a font of 8-dot glyphs 8 to 32 lines high"},
  };
  for (const auto& c : cases) {
    ConsoleFont f;
    std::string error;
    EXPECT_EQ(parse_console_font(c.bytes.data(), c.bytes.size(), &f, error), -1);
    EXPECT_EQ(error, c.error);
  }
}

// A compressed font file is read as the console reads it; a missing one is named.
TEST(ConsoleFont, CompressedFilesAreReadAndMissingOnesNamed) {
  char dir[] = "/tmp/vrc38t-font-XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  std::string path = std::string(dir) + "/test.psf.gz";
  std::vector<uint8_t> b = psf2({{'A'}, {0x2554}});
  gzFile z = gzopen(path.c_str(), "wb");
  ASSERT_TRUE(z);
  gzwrite(z, b.data(), unsigned(b.size()));
  gzclose(z);
  ConsoleFont f;
  std::string error;
  ASSERT_EQ(load_console_font(path.c_str(), &f, error), 0) << error;
  EXPECT_EQ(glyph_line(f, 0xC9), 2);
  unlink(path.c_str());
  EXPECT_EQ(load_console_font(path.c_str(), &f, error), -1);
  EXPECT_EQ(error, path + ": No such file or directory");
  rmdir(dir);
}

// The system's font: the VGA's own (console-data) covers the whole PC character set; the one the
// window package recommends (Terminus of xfonts-terminus-dos) lacks only the bullet (07h) and the
// double note (0Eh). Each has the frames and blocks the screens draw.
TEST(ConsoleFont, TheSystemFontHasTheCharactersOfTheScreens) {
  ConsoleFont f;
  std::string path, error;
  ASSERT_EQ(load_system_font(&f, path, error), 0) << error;
  EXPECT_EQ(f.height, 16);
  if (path.ends_with("/default8x16.psf.gz")) {
    EXPECT_EQ(f.missing, 0);
  } else if (path.ends_with("/ter-u16n_ibm437.pcf.gz")) {
    EXPECT_EQ(f.missing, 2);
  }
  for (int y = 0; y < 16; y++) {
    EXPECT_EQ(f.glyphs[0xDB][y], 0xFF);  // the full block
    EXPECT_EQ(f.glyphs[0x20][y], 0);
    EXPECT_NE(f.glyphs[0xB3][y], 0) << "the frame's vertical line, line " << y;
    EXPECT_NE(f.glyphs[0xBA][y], 0) << "the double vertical line, line " << y;
  }
  int full = 0;  // the horizontal line has a row of every dot
  for (int y = 0; y < 16; y++) full += f.glyphs[0xC4][y] == 0xFF;
  EXPECT_GE(full, 1);
}

// A font of a few dots: the left dot of glyph 'L' on every line, the right one of 'R', both edge
// dots of 0xC4.
struct RasterFixture : ::testing::Test {
  ConsoleFont font{};
  std::vector<uint32_t> pixels;
  Raster r{};
  uint8_t page[PAGE_BYTES]{};
  RasterSpan spans[SCREEN_ROWS];

  void SetUp() override {
    font.height = 16;
    for (int y = 0; y < 16; y++) {
      font.glyphs[uint8_t('L')][y] = 0x80;
      font.glyphs[0xC4][y] = 0x81;
      font.glyphs[uint8_t('R')][y] = 0x01;
    }
    for (int i = 0; i < SCREEN_COLS * SCREEN_ROWS; i++) page[i * 2 + 1] = 0x07;
    setup(1);
  }
  void setup(int scale) {
    pixels.assign(size_t(raster_width() * scale + 4) * size_t(raster_height(font) * scale + 2), 0xDEAD);
    r = Raster{};
    r.font = &font;
    for (int i = 0; i < 16; i++) r.colours[i] = VGA_PALETTE[i];
    r.pixels = pixels.data();
    r.pitch = raster_width() * scale + 4;
    r.scale = scale;
    r.x0 = 2;
    r.y0 = 1;
    raster_invalidate(&r);
  }
  void put(int col, int row, uint8_t ch, uint8_t attr) {
    page[(row * SCREEN_COLS + col) * 2] = ch;
    page[(row * SCREEN_COLS + col) * 2 + 1] = attr;
  }
  uint32_t dot(int col, int row, int dx, int dy) const {
    int s = r.scale;
    return pixels[size_t(r.y0 + (row * 16 + dy) * s) * size_t(r.pitch) + size_t(r.x0 + (col * 9 + dx) * s)];
  }
  int frame(RasterCursor c = {0, 0, 1, 0}, bool blink_on = true) {
    return raster_frame(&r, page, c, blink_on, spans);
  }
};

// Each dot is scale x scale pixels of the foreground or background; the ninth column repeats the
// eighth only for the line-drawing characters C0h..DFh; nothing is painted outside the page.
TEST_F(RasterFixture, CellsAreTheGlyphsDotsInTheAttributesColours) {
  setup(2);
  put(0, 0, 'L', 0x1E);
  put(1, 0, 0xC4, 0x1E);
  put(2, 0, 'R', 0x1E);
  put(79, 24, 'L', 0x4F);
  EXPECT_EQ(frame(), SCREEN_ROWS);
  EXPECT_EQ(dot(0, 0, 0, 5), VGA_PALETTE[0xE]);
  EXPECT_EQ(dot(0, 0, 1, 5), VGA_PALETTE[0x1]);
  EXPECT_EQ(dot(0, 0, 8, 5), VGA_PALETTE[0x1]);
  EXPECT_EQ(dot(1, 0, 7, 5), VGA_PALETTE[0xE]);
  EXPECT_EQ(dot(1, 0, 8, 5), VGA_PALETTE[0xE]) << "line drawing joins its neighbour";
  EXPECT_EQ(dot(2, 0, 7, 5), VGA_PALETTE[0xE]);
  EXPECT_EQ(dot(2, 0, 8, 5), VGA_PALETTE[0x1]) << "a letter does not";
  EXPECT_EQ(dot(79, 24, 0, 15), VGA_PALETTE[0xF]);
  EXPECT_EQ(dot(79, 24, 1, 15), VGA_PALETTE[0x4]);
  // The four pixels of one dot, and the buffer's edges untouched.
  size_t at = size_t(r.y0 + 5 * 2) * size_t(r.pitch) + size_t(r.x0);
  EXPECT_EQ(pixels[at + 1], VGA_PALETTE[0xE]);
  EXPECT_EQ(pixels[at + size_t(r.pitch) + 1], VGA_PALETTE[0xE]);
  EXPECT_EQ(pixels[at + 2], VGA_PALETTE[0x1]);
  EXPECT_EQ(pixels[0], 0xDEADu);
  EXPECT_EQ(pixels[pixels.size() - 1], 0xDEADu);
}

// After the first frame only what changed is painted again, row by row.
TEST_F(RasterFixture, OnlyChangedCellsArePainted) {
  frame();
  EXPECT_EQ(frame(), 0);
  put(5, 3, 'L', 0x07);
  put(9, 3, 'L', 0x07);
  put(0, 20, 0x07, 0x70);  // only the attribute
  ASSERT_EQ(frame(), 2);
  EXPECT_EQ(spans[0].row, 3);
  EXPECT_EQ(spans[0].first, 5);
  EXPECT_EQ(spans[0].last, 9);
  EXPECT_EQ(spans[1].row, 20);
  EXPECT_EQ(spans[1].first, 0);
  EXPECT_EQ(spans[1].last, 0);
  raster_invalidate(&r);
  EXPECT_EQ(frame(), SCREEN_ROWS);
}

// Bit 7 blinks the foreground: in the off phase the cell shows its background, and only the
// blinking cells are painted when the phase changes.
TEST_F(RasterFixture, BlinkingCellsShowTheirBackgroundInTheOffPhase) {
  put(3, 2, 'L', 0x9E);
  put(4, 2, 'L', 0x1E);
  frame({0, 0, 1, 0}, true);
  EXPECT_EQ(dot(3, 2, 0, 0), VGA_PALETTE[0xE]);
  ASSERT_EQ(frame({0, 0, 1, 0}, false), 1);
  EXPECT_EQ(spans[0].first, 3);
  EXPECT_EQ(spans[0].last, 3);
  EXPECT_EQ(dot(3, 2, 0, 0), VGA_PALETTE[0x1]);
  EXPECT_EQ(dot(4, 2, 0, 0), VGA_PALETTE[0xE]);
  EXPECT_EQ(frame({0, 0, 1, 0}, false), 0);
}

// The cursor is painted in the cell's foreground over its lines; moving or hiding it paints the
// cells it leaves and enters.
TEST_F(RasterFixture, TheCursorCoversItsLinesInTheForeground) {
  put(10, 5, ' ', 0x1E);
  int top, bottom;
  cursor_lines(6, 7, 16, &top, &bottom);
  frame({10, 5, top, bottom});
  EXPECT_EQ(dot(10, 5, 4, 13), VGA_PALETTE[0x1]);
  EXPECT_EQ(dot(10, 5, 4, 14), VGA_PALETTE[0xE]);
  EXPECT_EQ(dot(10, 5, 8, 15), VGA_PALETTE[0xE]);
  ASSERT_EQ(frame({11, 5, top, bottom}), 1);
  EXPECT_EQ(spans[0].first, 10);
  EXPECT_EQ(spans[0].last, 11);
  EXPECT_EQ(dot(10, 5, 4, 14), VGA_PALETTE[0x1]);
  ASSERT_EQ(frame({11, 5, 1, 0}), 1);  // hidden (or its off phase)
  EXPECT_EQ(spans[0].first, 11);
  EXPECT_EQ(spans[0].last, 11);
}

// The program's shapes are lines of an 8-line cell, scaled as the VGA BIOS does.
TEST(Raster, CursorShapesScaleToTheFont) {
  struct {
    int start, end, height, top, bottom;
  } cases[] = {
      {6, 7, 16, 14, 15},                       // the underline
      {0, 7, 16, 1, 15},                        // the block
      {3, 5, 16, 7, 11},      {6, 7, 8, 6, 7},  // an 8-line font takes them as they are
      {12, 13, 16, 12, 13},                     // already in lines of the font
      {0x0F, 0x00, 16, 1, 0},                   // hidden: start below the end
      {0x26, 0x07, 16, 1, 0},                   // hidden: bit 5
  };
  for (const auto& c : cases) {
    int top, bottom;
    cursor_lines(c.start, c.end, c.height, &top, &bottom);
    EXPECT_EQ(top, c.top) << c.start << "-" << c.end;
    EXPECT_EQ(bottom, c.bottom) << c.start << "-" << c.end;
  }
}

// The monochrome adapter's looks: normal, intense, reverse, underline, nothing.
TEST(Raster, MonochromeAttributesLookAsOnTheMonochromeAdapter) {
  struct {
    uint8_t attr;
    int fg, bg;
    bool underline;
  } cases[] = {
      {0x07, 7, 0, false}, {0x0F, 15, 0, false}, {0x70, 0, 7, false},
      {0x01, 7, 0, true},  {0x00, 0, 0, false},  {0x1F, 15, 0, false},
  };
  for (const auto& c : cases) {
    CellLook look = cell_look(c.attr, true, true);
    EXPECT_EQ(look.fg, c.fg) << int(c.attr);
    EXPECT_EQ(look.bg, c.bg) << int(c.attr);
    EXPECT_EQ(look.underline, c.underline) << int(c.attr);
  }
  CellLook colour = cell_look(0xF1, false, true);
  EXPECT_EQ(colour.fg, 1);
  EXPECT_EQ(colour.bg, 7);
  EXPECT_FALSE(colour.underline);
}

// At 70 frames a second the cursor changes every 8 frames (114 ms) and blinking characters
// every 16.
TEST(Raster, PhasesChangeAtTheVgaRates) {
  EXPECT_TRUE(cursor_phase_on(0));
  EXPECT_TRUE(cursor_phase_on(114));
  EXPECT_FALSE(cursor_phase_on(115));
  EXPECT_TRUE(cursor_phase_on(229));
  EXPECT_TRUE(blink_phase_on(228));
  EXPECT_FALSE(blink_phase_on(229));
  EXPECT_TRUE(blink_phase_on(458));
  EXPECT_EQ(next_phase_change(0), 115);
  EXPECT_EQ(next_phase_change(115), 229);
  EXPECT_EQ(next_phase_change(1000), 1029);
}

struct KeyCase {
  int scancode;
  int32_t keycode;
  int mods;
  uint8_t kind;
  uint16_t key;
};

// Every key that is not typed text maps from its key down, with the modifiers as the BIOS gives
// them; character keys with Ctrl or Alt are chords of the layout's key (or, when that is no
// ASCII character, of the key's place); other character keys wait for the text.
TEST(KeyMap, KeysMapAsAPcKeyboardGivesThem) {
  const KeyCase cases[] = {
      {SDL_SCANCODE_RETURN, SDLK_RETURN, 0, MAPPED_KEY, KEY_ENTER},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, MAPPED_KEY, KEY_ENTER},
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, MAPPED_KEY, KEY_ESC},
      {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, MAPPED_KEY, KEY_BACKTAB},
      {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, MAPPED_KEY, KEY_BACKSPACE},
      {SDL_SCANCODE_F1, SDLK_F1, 0, MAPPED_KEY, KEY_F1},
      {SDL_SCANCODE_F3, SDLK_F3, KMOD_RSHIFT, MAPPED_KEY, key_shift_f(3)},
      {SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL, MAPPED_KEY, key_ctrl_f(5)},
      {SDL_SCANCODE_F10, SDLK_F10, KMOD_LALT | KMOD_LCTRL, MAPPED_KEY, key_alt_f(10)},
      {SDL_SCANCODE_F11, SDLK_F11, 0, MAPPED_FULLSCREEN, 0},
      {SDL_SCANCODE_F11, SDLK_F11, KMOD_LCTRL, MAPPED_KEY, pc_key(0x89, 0)},
      {SDL_SCANCODE_F12, SDLK_F12, 0, MAPPED_ALT_TAP, 0},
      {SDL_SCANCODE_F12, SDLK_F12, KMOD_LSHIFT, MAPPED_KEY, pc_key(0x88, 0)},
      {SDL_SCANCODE_UP, SDLK_UP, 0, MAPPED_KEY, KEY_UP},
      {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_RCTRL, MAPPED_KEY, pc_key(0x73, 0)},
      {SDL_SCANCODE_HOME, SDLK_HOME, KMOD_LALT, MAPPED_KEY, pc_key(0x97, 0)},
      {SDL_SCANCODE_DELETE, SDLK_DELETE, 0, MAPPED_KEY, KEY_DEL},
      {SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, MAPPED_KEY, pc_key(0x48, '8')},
      {SDL_SCANCODE_KP_8, SDLK_KP_8, 0, MAPPED_KEY, KEY_UP},
      {SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, MAPPED_KEY, pc_key(0x52, '0')},
      {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0, MAPPED_KEY, KEY_DEL},
      {SDL_SCANCODE_KP_5, SDLK_KP_5, 0, MAPPED_NONE, 0},
      {SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, 0, MAPPED_KEY, pc_key(0x4A, '-')},
      {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, MAPPED_MODIFIER, 0},
      {SDL_SCANCODE_RALT, SDLK_RALT, KMOD_RALT, MAPPED_MODIFIER, 0},
      {SDL_SCANCODE_A, 'a', 0, MAPPED_TEXT, 0},
      {SDL_SCANCODE_A, 'a', KMOD_LSHIFT, MAPPED_TEXT, 0},
      {SDL_SCANCODE_A, 'a', KMOD_LCTRL, MAPPED_KEY, pc_key(0x1E, 0x01)},
      {SDL_SCANCODE_LEFTBRACKET, '[', KMOD_LCTRL, MAPPED_KEY, pc_key(0x1A, 0x1B)},
      {SDL_SCANCODE_1, '1', KMOD_LCTRL, MAPPED_NONE, 0},
      {SDL_SCANCODE_X, 'x', KMOD_LALT, MAPPED_KEY, pc_key(0x2D, 0)},
      {SDL_SCANCODE_X, 'x', KMOD_LALT | KMOD_LSHIFT, MAPPED_KEY, pc_key(0x2D, 0)},
      {SDL_SCANCODE_3, '3', KMOD_LALT, MAPPED_KEY, pc_key(0x7A, 0)},
      {SDL_SCANCODE_SPACE, ' ', KMOD_LALT, MAPPED_KEY, KEY_SPACE},
      // A German layout's Z (where the US layout has Y) is Alt+Z; a Cyrillic layout's key in the
      // place of F is Alt+F.
      {SDL_SCANCODE_Y, 'z', KMOD_LALT, MAPPED_KEY, pc_key(0x2C, 0)},
      {SDL_SCANCODE_F, 0x430, KMOD_LALT, MAPPED_KEY, pc_key(0x21, 0)},
      // Right Alt: AltGr where the text says so, else Alt.
      {SDL_SCANCODE_Q, 'q', KMOD_RALT, MAPPED_TEXT, pc_key(0x10, 0)},
  };
  for (const KeyCase& c : cases) {
    MappedKey m = map_key_down(c.scancode, c.keycode, c.mods);
    EXPECT_EQ(m.kind, c.kind) << "scan code " << c.scancode << " mods " << c.mods;
    EXPECT_EQ(m.key, c.key) << "scan code " << c.scancode << " mods " << c.mods;
  }
  EXPECT_EQ(map_key_down(SDL_SCANCODE_Q, 'q', KMOD_RALT).base, uint32_t('q'));
  EXPECT_EQ(map_key_down(SDL_SCANCODE_SEMICOLON, 0xF6, 0).kind, MAPPED_TEXT);  // a German o-umlaut
}

TEST(KeyMap, TypedTextAndTheModifierState) {
  EXPECT_EQ(key_for_text('A'), pc_key(0x1E, 'A'));
  EXPECT_EQ(key_for_text('!'), pc_key(0x02, '!'));
  EXPECT_EQ(key_for_text(' '), KEY_SPACE);
  EXPECT_EQ(key_for_text(0xE9), pc_key(0, 0x82));  // e acute
  EXPECT_EQ(key_for_text(0x20AC), 0);              // no euro sign in the PC character set
  EXPECT_EQ(key_for_text(0x07), 0);
  EXPECT_EQ(shift_flags_of(KMOD_LSHIFT | KMOD_NUM | KMOD_CAPS), SHIFT_LEFT);
  EXPECT_EQ(shift_flags_of(KMOD_RSHIFT | KMOD_RCTRL), SHIFT_RIGHT | SHIFT_CTRL);
  EXPECT_EQ(shift_flags_of(KMOD_RALT), SHIFT_ALT);
  EXPECT_EQ(shift_flags_of(KMOD_MODE), 0);  // AltGr as the layout's own shift
}

// The wave: each change at its own sample, a delay later; the period of the tone; a tone too
// high for the rate is silence.
TEST(SpeakerWave, ChangesSoundAtTheirTimesAfterTheDelay) {
  SpeakerWave w;
  speaker_wave_reset(&w, 8000, 10000000);  // 8000 samples a second, 10 ms late
  speaker_wave_change(&w, 0, true, 1000);
  speaker_wave_change(&w, 5000000, false, 1000);
  int16_t out[400];
  speaker_wave_render(&w, 0, out, 400);
  for (int i = 0; i < 80; i++) ASSERT_EQ(out[i], 0) << i;  // the first 10 ms: before the change
  for (int i = 80; i < 120; i++) ASSERT_EQ(out[i], (i - 80) % 8 < 4 ? WAVE_AMPLITUDE : -WAVE_AMPLITUDE) << i;
  for (int i = 120; i < 400; i++) ASSERT_EQ(out[i], 0) << i;

  speaker_wave_change(&w, 60000000, true, 6000);  // above half the rate
  speaker_wave_render(&w, 60000000, out, 400);
  for (int i = 0; i < 400; i++) ASSERT_EQ(out[i], 0) << i;
  // With nobody taking them the changes stop at the ring's size instead of overwriting.
  // (Rendered meanwhile: none of them is due.)
  for (int i = 0; i < WAVE_CHANGES + 5; i++) speaker_wave_change(&w, 70000000 + i, i % 2 == 0, 1000);
  EXPECT_EQ(w.put.load() - w.taken.load(), uint32_t(WAVE_CHANGES));
}

// The samples stand for times at the device's own rate, however early or late it asks for them:
// a tone keeps its length to the sample. When the device falls too far behind the clock, the
// samples stand for the time it asks again.
TEST(SpeakerWave, TonesKeepTheirLengthWhenTheDeviceAsksEarlyOrLate) {
  SpeakerWave w;
  speaker_wave_reset(&w, 8000, 10000000);
  speaker_wave_change(&w, 1000000, true, 1000);    // 1 ms
  speaker_wave_change(&w, 21000000, false, 1000);  // 21 ms: 20 ms of tone
  std::vector<int16_t> all;
  const int64_t jitter[] = {0, 3000000, -2000000, 4000000, 0, -4000000, 1000000, 2000000};
  for (int k = 0; k < 8; k++) {
    int16_t out[40];  // 5 ms
    speaker_wave_render(&w, k * 5000000 + jitter[k], out, 40);
    all.insert(all.end(), out, out + 40);
  }
  size_t first = 0;
  while (first < all.size() && all[first] == 0) first++;
  size_t last = all.size();
  while (last > 0 && all[last - 1] == 0) last--;
  EXPECT_EQ(first, 88u);  // 1 ms + the delay of 10 ms
  EXPECT_EQ(last - first, 160u);

  speaker_wave_change(&w, 2000000000, true, 1000);
  int16_t out[8];
  speaker_wave_render(&w, 2010000000, out, 8);  // far behind: counted from now
  EXPECT_EQ(out[0], WAVE_AMPLITUDE);
}

}  // namespace
