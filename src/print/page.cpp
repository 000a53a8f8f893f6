// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces every report is made of: lines of text, line and page ends, the page header with
// its date line, and the section titles.
#include <cstdio>
#include <cstring>

#include "core/state.hpp"
#include "host/clock.hpp"
#include "host/printer.hpp"
#include "print/print.hpp"
#include "screen/help_context.hpp"

// Builds report output from small pieces that all send their bytes through report_put. Pointing it
// at another function redirects whole reports, the blanks, line ends and page ends included. The
// header and the section titles are composed with print_text, which does the indenting and, on
// request, ends the line.
void (*report_put)(const char* bytes, int count) = printer_put;

// Sends the blanks in pieces no longer than the constant string, so any width works; a count of
// zero or less sends nothing.
static void print_blanks(int count) {
  static const char blanks[] = "                                                                ";
  while (count > 0) {
    int n = count < int(sizeof blanks - 1) ? count : int(sizeof blanks - 1);
    report_put(blanks, n);
    count -= n;
  }
}

// Prints up to the first newline and returns the start of the next line, so a caller can walk
// through a text of several lines. At the end it returns a pointer to the NUL. Only a line_end of
// 1 ends the printed line.
const char* print_text(int line_end, int indent, const char* text) {
  print_blanks(indent);
  size_t n = std::strcspn(text, "\n");
  report_put(text, int(n));
  if (line_end == 1) print_line_end();
  return text[n] ? text + n + 1 : text + n;
}

void print_line_end() { report_put("\n\r", 2); }
void print_page_end() { report_put("\f", 1); }

const char* month_name(int month) {
  static const char* const names[] = {"Jan.", "Feb.", "Mar.", "Apr.", "May ", "Jun.",
                                      "Jul.", "Aug.", "Sep.", "Oct.", "Nov.", "Dec."};
  return month >= 1 && month <= 12 ? names[month - 1] : "";
}

int clock_hour(int hour) { return hour > 12 ? hour - 12 : hour; }
const char* clock_suffix(int hour) { return hour >= 12 ? "PM" : "AM"; }

void print_page_header(int page, const char* model) {
  char line[96];
  std::snprintf(line, sizeof line, "<< TARVOLD %s Radio Programming Information >>", model);
  print_text(1, 13, line);
  std::snprintf(line, sizeof line, "  Page %d", page);
  print_text(1, 63, line);
  LocalTime t = local_time();
  std::snprintf(line, sizeof line, "%s %d %d\t %2d:%02d %s", month_name(t.month), t.day, t.year,
                clock_hour(t.hour), t.minute, clock_suffix(t.hour));
  print_text(1, 50, line);
  // Prints from the Help menu name no data file.
  if (g.screen.menu_path != PATH_HELP) {
    // Line end 0 keeps the print position, so the file name follows its label on the same line.
    print_text(0, 1, "File Name        :");
    print_text(1, 1, g.frame.data_file);
  }
}

// Prints the tail of the constant string: a count of 59 starts at offset 11 and leaves 59 dashes.
// The cap at 70 keeps the start from falling before the string.
void print_dashes(int indent, int count) {
  static const char dashes[] = "----------------------------------------------------------------------";
  static_assert(sizeof dashes - 1 == 70);
  if (count > 70) count = 70;
  print_text(1, indent, dashes + 70 - count);
}

void print_section_title(const char* title) {
  print_dashes(1, 70);
  print_text(1, 4, title);
  print_dashes(4, 59);
}
