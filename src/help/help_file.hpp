// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help file: reading it in text mode into the help buffer, cutting it into pages, and the
// lines of a page.
#include <cstdint>

// Pages shown in the full-screen viewer (General Help, Keyboard Help): every 21st display line
// of theirs is a separator slot.
constexpr int FULL_SCREEN_PAGES = 2;
constexpr int SCREEN_LINES = 21;

// The help buffer is held from start-up to shutdown; without it the help is unavailable.
void allocate_help_buffer();
void release_help_buffer();

// Reading the file as a DOS text-mode read delivers it: CR LF arrives as LF, a Ctrl-Z ends the
// file, and at most HELP_BUFFER_SIZE bytes are kept. Start, append what the file gives in pieces
// of any size, finish at its end.
void help_text_start();
void help_text_append(const uint8_t* bytes, int count);
void help_text_finish();
bool help_text_ended();  // nothing more is taken (Ctrl-Z seen or the buffer full)
// Cuts the buffer into the page table: bytes before the first NUL are ignored; each NUL starts a
// page whose title runs to the next LF (cut to 40 characters); the byte after that LF is skipped;
// the text runs to the next NUL. A 121st NUL ends the reading.
void parse_help_pages();

// Reads the help file of the help path: 0 loaded; 1 no help buffer (nothing shown); 2 a critical
// error (shown, with a key press); 3 the file cannot be opened, 4 it is empty (both shown as
// "Help file not found. Press any key.", with a key press).
int load_help_file();

// A page of the table; pages past the last one read are empty, with an empty title.
const char* help_page_title(int page);
int32_t help_line_count(int page);
// Text line k of a page: the text after k line ends, up to its LF or the page's end (NUL).
const char* help_text_line(int page, int32_t k);
// Display line n of a full-screen page (n modulo 21 not 20: the separator slots hold no text).
const char* help_display_line(int page, int32_t n);
