// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Printing: the edit data, the tuning data and a help page as plain text reports, and the print
// dialog around them. Lines end with LF CR, pages with FF.
#include "screen/layer_numbers.hpp"

// Report kinds.
constexpr int REPORT_HELP = 0;
constexpr int REPORT_EDIT = 1;
constexpr int REPORT_TUNING = 2;

// The layer the print dialog keeps the screen in for the File menu and the F5 hot key; the
// tuning mode's print uses it too. The dialog uses layers n and n + 1..n + 2.
constexpr int PRINT_LAYER = LAYER_PRINT;
// The layer of the help viewer's print.
constexpr int HELP_PRINT_LAYER = LAYER_HELP_PRINT;

// The print dialog for the edit data or the tuning data (kind REPORT_EDIT or REPORT_TUNING),
// keeping the screen behind it in layer n: asks, checks the printer (offering "Printer not
// ready." again and again), prints and says so. Leaves the command code CMD_ESC when the user
// went back to the main screen; the screen behind is then left to the caller to redraw.
void print_dialog(int n, int kind);
// The print dialog of the File menu's Print, the F5 hot key and the tuning mode, in PRINT_LAYER.
void print_edit_data_dialog();
void print_tuning_data_dialog();
// The same for a help page: its title, its text (lines ended by LF, up to a NUL) and its
// counted lines as the help viewer counts them, a separator slot after every 20 text lines
// included.
void print_help_dialog(int n, const char* title, const char* text, int line_count);

// Where the reports' bytes go: the printer, unless the command line sends them elsewhere.
extern void (*report_put)(const char* bytes, int count);

// The reports, straight to the printer (each one job, ended by the caller).
void print_edit_data();
void print_tuning_data();
void print_help_page(const char* title, const char* text, int line_count);

// The pieces of the reports.
// Sends indent blanks, then text up to its NUL or its first LF (not sent), then with line_end 1
// a line end. Returns the position after the character that stopped it (the NUL itself), so that
// successive calls walk a text of LF-separated lines.
const char* print_text(int line_end, int indent, const char* text);
void print_line_end();  // LF CR
void print_page_end();  // FF
// The heading of a printed page: title with the model text, page number, date and time, and
// (outside the Help menu) the current data file name.
void print_page_header(int page, const char* model);
// Indent blanks and count '-' (at most 70), with a line end.
void print_dashes(int indent, int count);
// A rule of 70 '-', the title, and a rule of 59 '-' below it.
void print_section_title(const char* title);

// "Jan." .. "Dec." ("May " with a blank) for months 1..12, "" for any other.
const char* month_name(int month);
// The hour of the 12-hour clock as the date line prints it: 0..11 as they are, 12 as 12 and
// 13..23 as 1..11; with "AM" for 0..11 and "PM" for 12..23.
int clock_hour(int hour);
const char* clock_suffix(int hour);
