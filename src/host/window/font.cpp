// SPDX-License-Identifier: GPL-3.0-or-later
// PSF fonts: the header, the glyphs and the Unicode table, in both versions of the format.
#include "host/window/font.hpp"

#include <cstring>

#include "host/cp437.hpp"

namespace {

constexpr uint32_t NO_GLYPH = 0xFFFFFFFF;

uint32_t le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The code point at p in UTF-8 (at most end), advancing p; NO_GLYPH for a broken sequence.
uint32_t utf8_next(const uint8_t*& p, const uint8_t* end) {
  uint8_t b = *p++;
  if (b < 0x80) return b;
  int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (more < 0) return NO_GLYPH;
  uint32_t cp = b & (0x3F >> more);
  for (int i = 0; i < more; i++) {
    if (p == end || (*p & 0xC0) != 0x80) return NO_GLYPH;
    cp = cp << 6 | (*p++ & 0x3F);
  }
  return cp;
}

struct Layout {
  size_t glyphs_at, glyph_bytes, table_at;
  uint32_t count, height, width;
  bool table, psf2;
};

int read_header(const uint8_t* d, size_t n, Layout* l, std::string& error) {
  *l = Layout{};
  if (n >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    l->count = d[2] & 1 ? 512 : 256;
    l->table = d[2] & 6;
    l->height = d[3];
    l->width = 8;
    l->glyphs_at = 4;
    l->glyph_bytes = d[3];
  } else if (n >= 32 && le32(d) == 0x864AB572) {
    l->psf2 = true;
    l->glyphs_at = le32(d + 8);
    l->table = le32(d + 12) & 1;
    l->count = le32(d + 16);
    l->glyph_bytes = le32(d + 20);
    l->height = le32(d + 24);
    l->width = le32(d + 28);
  } else {
    error = "not a PSF or PCF font";
    return -1;
  }
  if (l->width != 8 || l->height < 8 || l->height > FONT_MAX_HEIGHT || l->glyph_bytes != l->height ||
      l->count == 0 || l->count > 65536) {
    error = "not a font of 8-dot glyphs 8 to 32 lines high";
    return -1;
  }
  l->table_at = l->glyphs_at + size_t(l->count) * l->glyph_bytes;
  if (l->glyphs_at > n || l->table_at > n) {
    error = "the font file is cut short";
    return -1;
  }
  return 0;
}

// Calls map(code point, glyph) for each single code point of the Unicode table; the sequences
// of several code points (after 0xFFFE / 0xFE) are skipped.
template <typename F>
void read_table(const uint8_t* d, size_t n, const Layout& l, F map) {
  const uint8_t* p = d + l.table_at;
  const uint8_t* end = d + n;
  for (uint32_t glyph = 0; glyph < l.count && p < end; glyph++) {
    bool sequences = false;
    for (;;) {
      uint32_t cp;
      if (l.psf2) {
        if (p >= end) return;
        if (*p == 0xFF) {
          p++;
          break;
        }
        if (*p == 0xFE) {
          p++;
          sequences = true;
          continue;
        }
        cp = utf8_next(p, end);
      } else {
        if (end - p < 2) return;
        cp = uint32_t(p[0]) | uint32_t(p[1]) << 8;
        p += 2;
        if (cp == 0xFFFF) break;
        if (cp == 0xFFFE) {
          sequences = true;
          continue;
        }
      }
      if (!sequences && cp != NO_GLYPH) map(cp, glyph);
    }
  }
}

// PCF, the X server's bitmap fonts: a character-cell font of glyphs at most 8 dots wide whose
// encoding is the PC character set (as xfonts-terminus-dos has them, *_ibm437.pcf.gz). Each table
// begins with its format (least significant byte first), the rest in the byte order it names.
constexpr uint32_t PCF_MAGIC = 0x70636601;  // "\1fcp"
constexpr uint32_t PCF_ACCELERATORS = 1 << 1, PCF_METRICS = 1 << 2, PCF_BITMAPS = 1 << 3,
                   PCF_BDF_ENCODINGS = 1 << 5, PCF_BDF_ACCELERATORS = 1 << 8;
constexpr uint32_t PCF_BYTE_MSB = 1 << 2, PCF_BIT_MSB = 1 << 3, PCF_COMPRESSED_METRICS = 0x100;
constexpr uint32_t PCF_NO_GLYPH = 0xFFFF;

struct PcfTable {
  const uint8_t* d;  // the table, its format included
  size_t size;
  uint32_t format;

  bool has(size_t at, size_t n) const { return at <= size && n <= size - at; }
  uint32_t u32(size_t at) const {
    const uint8_t* p = d + at;
    return format & PCF_BYTE_MSB ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                                 : le32(p);
  }
  uint32_t u16(size_t at) const {
    const uint8_t* p = d + at;
    return format & PCF_BYTE_MSB ? uint32_t(p[0]) << 8 | p[1] : uint32_t(p[1]) << 8 | p[0];
  }
  int s16(size_t at) const { return int16_t(u16(at)); }
};

bool pcf_table(const uint8_t* d, size_t n, uint32_t type, PcfTable* t) {
  uint32_t count = le32(d + 4);
  for (uint32_t i = 0; i < count && 8 + size_t(i + 1) * 16 <= n; i++) {
    const uint8_t* e = d + 8 + size_t(i) * 16;
    uint32_t size = le32(e + 8), at = le32(e + 12);
    if (le32(e) != type || at > n || size > n - at || size < 4) continue;
    *t = PcfTable{d + at, size, le32(d + at)};
    return true;
  }
  return false;
}

struct PcfMetrics {
  int left, right, ascent, descent;  // the glyph's dots from left to right, above and below the baseline
};

uint8_t reverse_bits(uint8_t b) {
  uint8_t r = 0;
  for (int i = 0; i < 8; i++) r = uint8_t(r << 1 | (b >> i & 1));
  return r;
}

bool pcf_metrics(const PcfTable& t, uint32_t glyph, PcfMetrics* m) {
  if (t.format & PCF_COMPRESSED_METRICS) {
    size_t at = 6 + size_t(glyph) * 5;
    if (!t.has(4, 2) || glyph >= t.u16(4) || !t.has(at, 5)) return false;
    const uint8_t* p = t.d + at;
    *m = PcfMetrics{p[0] - 0x80, p[1] - 0x80, p[3] - 0x80, p[4] - 0x80};
  } else {
    size_t at = 8 + size_t(glyph) * 12;
    if (!t.has(4, 4) || glyph >= t.u32(4) || !t.has(at, 12)) return false;
    *m = PcfMetrics{t.s16(at), t.s16(at + 2), t.s16(at + 6), t.s16(at + 8)};
  }
  return true;
}

int parse_pcf_font(const uint8_t* d, size_t n, ConsoleFont* font, std::string& error) {
  PcfTable acc, metrics, bitmaps, enc;
  if (n < 8 || !(pcf_table(d, n, PCF_BDF_ACCELERATORS, &acc) || pcf_table(d, n, PCF_ACCELERATORS, &acc)) ||
      !pcf_table(d, n, PCF_METRICS, &metrics) || !pcf_table(d, n, PCF_BITMAPS, &bitmaps) ||
      !pcf_table(d, n, PCF_BDF_ENCODINGS, &enc) || !acc.has(12, 8) || !enc.has(4, 10) || !bitmaps.has(4, 4)) {
    error = "the font file is cut short";
    return -1;
  }
  int ascent = int(acc.u32(12)), height = ascent + int(acc.u32(16));
  uint32_t first = enc.u16(4), last = enc.u16(6), default_char = enc.u16(12);
  uint32_t glyphs = bitmaps.u32(4);
  size_t data_at = 8 + size_t(glyphs) * 4 + 16;
  if (height < 8 || height > FONT_MAX_HEIGHT || ascent < 0 || enc.u16(8) != 0 || enc.u16(10) != 0 ||
      last < first || !bitmaps.has(8, size_t(glyphs) * 4 + 16)) {
    error = "not a font of 8-dot glyphs 8 to 32 lines high";
    return -1;
  }
  size_t row_bytes = size_t(1) << (bitmaps.format & 3);
  // A row's first byte: the scan unit's last one when the bytes of a unit are in reverse order.
  size_t unit = size_t(1) << (bitmaps.format >> 4 & 3);
  size_t first_byte = bitmaps.format & PCF_BYTE_MSB || unit == 1 ? 0 : unit - 1;
  std::memset(font, 0, sizeof *font);
  font->height = height;
  auto glyph_of = [&](uint32_t ch) {
    size_t at = 14 + size_t(ch - first) * 2;
    return ch < first || ch > last || !enc.has(at, 2) ? PCF_NO_GLYPH : enc.u16(at);
  };
  // Draws glyph g into the cell of ch; false when the font has no such glyph or it does not fit.
  auto draw = [&](int ch, uint32_t g) {
    PcfMetrics m;
    if (g == PCF_NO_GLYPH || g >= glyphs || !pcf_metrics(metrics, g, &m)) return false;
    int top = ascent - m.ascent, rows = m.ascent + m.descent;
    size_t at = data_at + bitmaps.u32(8 + size_t(g) * 4);
    if (m.left < 0 || m.right > 8 || m.right < m.left || top < 0 || rows < 0 || top + rows > height ||
        !bitmaps.has(at, size_t(rows) * row_bytes))
      return false;
    for (int y = 0; y < rows; y++) {
      uint8_t bits = bitmaps.d[at + size_t(y) * row_bytes + first_byte];
      if (!(bitmaps.format & PCF_BIT_MSB)) bits = reverse_bits(bits);
      font->glyphs[ch][top + y] = uint8_t(bits >> m.left);
    }
    return true;
  };
  for (int ch = 0; ch < 256; ch++) {
    if (draw(ch, glyph_of(uint32_t(ch)))) continue;
    font->missing++;
    draw(ch, glyph_of(default_char));
  }
  return 0;
}

}  // namespace

int parse_console_font(const uint8_t* data, size_t size, ConsoleFont* font, std::string& error) {
  if (size >= 4 && le32(data) == PCF_MAGIC) return parse_pcf_font(data, size, font, error);
  Layout l;
  if (read_header(data, size, &l, error) != 0) return -1;
  // The glyph of each CP437 character's code point; without a table the font is in CP437 order.
  uint32_t index[256];
  for (int ch = 0; ch < 256; ch++) index[ch] = l.table || uint32_t(ch) >= l.count ? NO_GLYPH : uint32_t(ch);
  uint32_t replacement = NO_GLYPH, question = NO_GLYPH;
  if (l.table) {
    uint32_t wanted[256];
    for (int ch = 0; ch < 256; ch++) wanted[ch] = cp437_code_point(uint8_t(ch));
    read_table(data, size, l, [&](uint32_t cp, uint32_t glyph) {
      if (cp == 0xFFFD && replacement == NO_GLYPH) replacement = glyph;
      if (cp == '?' && question == NO_GLYPH) question = glyph;
      for (int ch = 0; ch < 256; ch++)
        if (wanted[ch] == cp && index[ch] == NO_GLYPH) index[ch] = glyph;
    });
  }
  if (replacement == NO_GLYPH) replacement = question;
  std::memset(font, 0, sizeof *font);
  font->height = int(l.height);
  for (int ch = 0; ch < 256; ch++) {
    uint32_t glyph = index[ch];
    if (glyph == NO_GLYPH) {
      font->missing++;
      glyph = replacement;
    }
    if (glyph != NO_GLYPH)
      std::memcpy(font->glyphs[ch], data + l.glyphs_at + glyph * l.glyph_bytes, l.height);
  }
  return 0;
}
