// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fields of the state block owned by the help: the help buffer with the help file as read, and
// its page table.
#include <cstdint>

constexpr int HELP_BUFFER_SIZE = 64000;  // at most this many bytes of the help file are read
constexpr int HELP_PAGES = 120;          // pages beyond the 120th are ignored
constexpr int HELP_TITLE_MAX = 40;       // characters of a page title beyond the 40th are ignored

struct HelpTableEntry {
  char title[HELP_TITLE_MAX + 1];
  int32_t start;  // offset of the page's first text line in the help buffer
  int32_t lines;  // line count; pages 0 and 1 count the separator slots of the full-screen viewer
};

struct HelpState {
  uint8_t held;      // the help buffer is allocated (start-up to shutdown)
  uint8_t load_due;  // the loaded flag: set at start-up, cleared after the first successful load
  // Reading in text mode: a CR waiting for the byte after it, and the end of the reading
  // (Ctrl-Z or a full buffer).
  uint8_t cr_pending;
  uint8_t ended;
  int32_t size;  // bytes in the buffer
  int16_t page_count;
  HelpTableEntry pages[HELP_PAGES];
  // The file as read, then a NUL that ends the last page even when the file filled the buffer.
  uint8_t buffer[HELP_BUFFER_SIZE + 1];
};
