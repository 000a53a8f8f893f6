// SPDX-License-Identifier: GPL-3.0-or-later
// The help file as the loader sees it: text-mode reading into the help buffer, the page table,
// and the lines of a page. Nothing here touches a file or the screen.
#include <cstring>

#include "core/state.hpp"
#include "help/help_file.hpp"

constexpr uint8_t CTRL_Z = 0x1A;

void allocate_help_buffer() {
  g.help.held = 1;
  g.help.load_due = 1;
}

void release_help_buffer() {
  g.help.held = 0;
  g.help.size = 0;
  g.help.page_count = 0;
}

void help_text_start() {
  HelpState& h = g.help;
  h.size = 0;
  h.cr_pending = 0;
  h.ended = 0;
  h.page_count = 0;
}

static void keep(uint8_t c) {
  HelpState& h = g.help;
  if (h.ended) return;
  h.buffer[h.size++] = c;
  if (h.size == HELP_BUFFER_SIZE) h.ended = 1;
}

void help_text_append(const uint8_t* bytes, int count) {
  HelpState& h = g.help;
  for (int i = 0; i < count && !h.ended; i++) {
    uint8_t c = bytes[i];
    if (h.cr_pending) {
      // A CR before an LF goes; any other CR stays.
      h.cr_pending = 0;
      if (c == '\n') {
        keep('\n');
        continue;
      }
      keep('\r');
      if (h.ended) break;
    }
    if (c == CTRL_Z) {
      h.ended = 1;
    } else if (c == '\r') {
      h.cr_pending = 1;
    } else {
      keep(c);
    }
  }
}

void help_text_finish() {
  HelpState& h = g.help;
  if (h.cr_pending) keep('\r');
  h.cr_pending = 0;
  h.ended = 1;
  h.buffer[h.size] = 0;
}

bool help_text_ended() { return g.help.ended != 0; }

// Line count of the text from i to the next NUL; i is left on that NUL (or the end).
static int32_t count_lines(int32_t& i, bool full_screen) {
  const HelpState& h = g.help;
  int32_t lines = 0;
  for (; i < h.size && h.buffer[i] != 0; i++) {
    if (h.buffer[i] != '\n') continue;
    if (full_screen && lines % SCREEN_LINES == SCREEN_LINES - 1) lines++;  // the separator slot
    lines++;
  }
  return lines;
}

void parse_help_pages() {
  HelpState& h = g.help;
  const uint8_t* b = h.buffer;
  h.buffer[h.size] = 0;
  h.page_count = 0;
  int32_t i = 0;
  while (i < h.size && b[i] != 0) i++;
  while (i < h.size && h.page_count < HELP_PAGES) {
    HelpTableEntry& p = h.pages[h.page_count];
    i++;  // the NUL that starts the page
    int len = 0;
    for (; i < h.size && b[i] != '\n' && b[i] != 0; i++)
      if (len < HELP_TITLE_MAX) p.title[len++] = char(b[i]);
    p.title[len] = 0;
    if (i < h.size && b[i] == '\n') {
      i++;
      if (i < h.size) i++;  // the empty line a help file carries after each title
    }
    p.start = i;
    p.lines = count_lines(i, h.page_count < FULL_SCREEN_PAGES);
    h.page_count++;
  }
}

static bool page_read(int page) { return page >= 0 && page < g.help.page_count; }

const char* help_page_title(int page) { return page_read(page) ? g.help.pages[page].title : ""; }

int32_t help_line_count(int page) { return page_read(page) ? g.help.pages[page].lines : 0; }

const char* help_text_line(int page, int32_t k) {
  if (!page_read(page)) return "";
  // The buffer holds a NUL after its data, so the walk ends inside it.
  const uint8_t* p = g.help.buffer + g.help.pages[page].start;
  for (; k > 0 && *p; p++)
    if (*p == '\n') k--;
  return reinterpret_cast<const char*>(p);
}

const char* help_display_line(int page, int32_t n) { return help_text_line(page, n - n / SCREEN_LINES); }
