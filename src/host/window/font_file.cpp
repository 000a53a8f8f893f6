// SPDX-License-Identifier: GPL-3.0-or-later
// Console fonts read from files, gzip-compressed or plain.
#include <cerrno>
#include <cstring>
#include <vector>
#include <zlib.h>

#include "host/window/font.hpp"

// The largest font file read.
constexpr size_t MAX_FILE = 4 << 20;

// Decompresses the file into memory, then leaves the format to parse_console_font, whose message
// gets the path put in front. The font is handed on only after reading ended without an error.
int load_console_font(const char* path, ConsoleFont* font, std::string& error) {
  gzFile f = gzopen(path, "rb");  // reads a plain file as it is
  if (!f) {
    // An errno of 0 would print as success, so a failed open without a code is reported as a
    // missing file.
    error = std::string(path) + ": " + std::strerror(errno ? errno : ENOENT);
    return -1;
  }
  std::vector<uint8_t> data;
  uint8_t buf[16384];
  int n;
  // gzread gives 0 at the end and a negative number on an error, which is why n is looked at again
  // after the loop.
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
                                     "/usr/lib/kbd/consolefonts", "/usr/share/fonts/X11/misc"};
  static const char* const names[] = {"default8x16.psf.gz", "default8x16.psfu.gz", "ter-u16n_ibm437.pcf.gz",
                                      "Uni2-VGA16.psf.gz", "Lat15-VGA16.psf.gz"};
  for (const char* name : names) {
    for (const char* dir : dirs) {
      path = std::string(dir) + "/" + name;
      std::string why;
      if (load_console_font(path.c_str(), font, why) == 0) return 0;
    }
  }
  // On failure path would otherwise still name the last candidate tried.
  path.clear();
  error =
      "no console font found: the window needs one of 8x16 dots (Debian: apt install xfonts-terminus-dos)";
  return -1;
}
