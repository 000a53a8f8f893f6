// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: any help file, of up to 64000 bytes and longer, read in pieces of any size as the
// loader reads it, goes into the help buffer and its page table without a crash, and every page,
// title and line the windows ask for stays inside the buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/state.hpp"
#include "help/help_file.hpp"

static void require(bool ok) {
  if (!ok) abort();
}

static bool inside(const char* p) {
  const char* begin = reinterpret_cast<const char*>(g.help.buffer);
  return p >= begin && p <= begin + g.help.size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the size of the pieces the file arrives in.
  size_t piece = data[0] == 0 ? 4096 : data[0];
  data++;
  size--;
  help_text_start();
  for (size_t i = 0; i < size && !help_text_ended(); i += piece) {
    size_t n = size - i < piece ? size - i : piece;
    help_text_append(data + i, int(n));
  }
  help_text_finish();
  parse_help_pages();

  const HelpState& h = g.help;
  require(h.size >= 0 && h.size <= HELP_BUFFER_SIZE && h.buffer[h.size] == 0);
  require(memchr(h.buffer, 0x1A, size_t(h.size)) == nullptr);  // Ctrl-Z ends the file
  require(h.page_count >= 0 && h.page_count <= HELP_PAGES);
  for (int p = 0; p <= h.page_count; p++) {  // and one page past the last
    require(strlen(help_page_title(p)) <= size_t(HELP_TITLE_MAX));
    int32_t lines = help_line_count(p);
    require(lines >= 0);
    bool full = p < FULL_SCREEN_PAGES;
    int32_t text_lines = full ? lines - lines / SCREEN_LINES : lines;
    // The first screen, the last counted line (which ends with a line end) and past the end.
    for (int32_t n = 0; n < SCREEN_LINES; n++) {
      const char* line = full ? help_display_line(p, n) : help_text_line(p, n);
      require(inside(line) || line[0] == 0);
    }
    if (text_lines > 0) {
      const char* last = help_text_line(p, text_lines - 1);
      require(inside(last));
      const char* end = strchr(last, '\n');
      require(end && inside(end));
    }
    const char* after = help_text_line(p, text_lines + 1);
    require((inside(after) || p == h.page_count) && after[0] == 0);
    if (full) require(help_display_line(p, lines + SCREEN_LINES)[0] == 0);
  }
  return 0;
}
