// SPDX-License-Identifier: GPL-3.0-or-later
// PSF fonts: the header, the glyphs and the Unicode table, in both versions of the format.
#include "host/window/font.hpp"

#include <cerrno>
#include <cstring>
#include <vector>
#include <zlib.h>

#include "host/cp437.hpp"

namespace {

// Turns a PSF font, plain or gzip-compressed, into a ConsoleFont indexed by CP437 character byte.
// The loaders gather the decompressed bytes and pass them to parse_console_font, where read_header
// reduces both format versions to one Layout and checks its bounds. read_table then reports pairs
// of code point and glyph, from which the parser picks a glyph per character. The later steps
// index the data by the Layout without checking glyph offsets again, so read_header has to succeed
// first.
constexpr uint32_t NO_GLYPH = 0xFFFFFFFF;
constexpr size_t MAX_FILE = 4 << 20;

uint32_t le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The code point at p in UTF-8 (at most end), advancing p; NO_GLYPH for a broken sequence.
uint32_t utf8_next(const uint8_t*& p, const uint8_t* end) {
  uint8_t b = *p++;
  if (b < 0x80) return b;
  int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (more < 0) return NO_GLYPH;
  // The lead byte keeps 5, 4 or 3 payload bits for 1, 2 or 3 following bytes: E2 94 80 gives 2,
  // then 0x94, then 0x2500.
  uint32_t cp = b & (0x3F >> more);
  for (int i = 0; i < more; i++) {
    // The byte that breaks a sequence is not consumed, so a 0xFF ending the glyph's entry is still
    // seen by read_table and the glyph count stays in step.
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
    error = "not a PSF font";
    return -1;
  }
  // One byte per scan line is what ConsoleFont stores, so wider or padded glyphs are refused. The
  // height limit keeps the later copy inside a glyph row, and the count limit keeps the glyph area
  // within 2 MiB.
  if (l->width != 8 || l->height < 8 || l->height > FONT_MAX_HEIGHT || l->glyph_bytes != l->height ||
      l->count == 0 || l->count > 65536) {
    error = "not a font of 8-dot glyphs 8 to 32 lines high";
    return -1;
  }
  l->table_at = l->glyphs_at + size_t(l->count) * l->glyph_bytes;
  // For a PSF1 font of 256 glyphs of 16 lines the table starts at 4 + 256 * 16 = 4100. The start
  // is tested separately because a huge offset could wrap the sum where size_t has 32 bits.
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
  // Entries carry no glyph number: their order is the number, and only a terminator moves on to
  // the next. A table that ends early leaves the remaining glyphs unmapped.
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

}  // namespace

int parse_console_font(const uint8_t* data, size_t size, ConsoleFont* font, std::string& error) {
  Layout l;
  if (read_header(data, size, &l, error) != 0) return -1;
  // The glyph of each CP437 character's code point; without a table the font is in CP437 order.
  uint32_t index[256];
  // A font without a table and with fewer than 256 glyphs leaves the characters from count upwards
  // missing.
  for (int ch = 0; ch < 256; ch++) index[ch] = l.table || uint32_t(ch) >= l.count ? NO_GLYPH : uint32_t(ch);
  uint32_t replacement = NO_GLYPH, question = NO_GLYPH;
  if (l.table) {
    uint32_t wanted[256];
    for (int ch = 0; ch < 256; ch++) wanted[ch] = cp437_code_point(uint8_t(ch));
    read_table(data, size, l, [&](uint32_t cp, uint32_t glyph) {
      if (cp == 0xFFFD && replacement == NO_GLYPH) replacement = glyph;
      if (cp == '?' && question == NO_GLYPH) question = glyph;
      // The first glyph listed for a code point wins. The search goes on after a match, so
      // characters sharing a code point would all get it.
      for (int ch = 0; ch < 256; ch++)
        if (wanted[ch] == cp && index[ch] == NO_GLYPH) index[ch] = glyph;
    });
  }
  if (replacement == NO_GLYPH) replacement = question;
  // The caller's font is written only once the header has passed; clearing it leaves characters
  // blank when there is no replacement either.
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

int load_console_font(const char* path, ConsoleFont* font, std::string& error) {
  gzFile f = gzopen(path, "rb");  // reads a plain file as it is
  if (!f) {
    error = std::string(path) + ": " + std::strerror(errno ? errno : ENOENT);
    return -1;
  }
  std::vector<uint8_t> data;
  uint8_t buf[16384];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0 && data.size() < MAX_FILE)
    data.insert(data.end(), buf, buf + n);
  bool failed = n < 0;
  gzclose(f);
  if (failed) {
    error = std::string(path) + ": not a readable font file";
    return -1;
  }
  if (parse_console_font(data.data(), data.size(), font, error) != 0) {
    error = std::string(path) + ": " + error;
    return -1;
  }
  return 0;
}

int load_system_font(ConsoleFont* font, std::string& path, std::string& error) {
  static const char* const dirs[] = {"/usr/share/consolefonts", "/usr/share/kbd/consolefonts",
                                     "/usr/lib/kbd/consolefonts"};
  static const char* const names[] = {"default8x16.psf.gz", "default8x16.psfu.gz", "Lat15-VGA16.psf.gz",
                                      "Uni2-VGA16.psf.gz"};
  // Names are the outer loop, so a preferred font in the last directory beats a lesser one in the
  // first. A candidate that fails to load or parse is passed over and its message dropped.
  for (const char* name : names) {
    for (const char* dir : dirs) {
      path = std::string(dir) + "/" + name;
      std::string why;
      if (load_console_font(path.c_str(), font, why) == 0) return 0;
    }
  }
  path.clear();
  error = "no console font found: the window needs default8x16.psf.gz (Debian: apt install console-data)";
  return -1;
}
