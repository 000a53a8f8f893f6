// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/shown_text.hpp"

// Works byte by byte, so the length is kept: a two-byte UTF-8 letter gives two dots.
char shown_char(uint8_t b) { return b >= 0x20 && b < 0x7F ? char(b) : '.'; }

std::string shown_text(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) shown += shown_char(uint8_t(c));
  return shown;
}
