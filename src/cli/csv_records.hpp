// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The records of a CSV text, as spreadsheets and other radio programmers write them.
#include <string>
#include <vector>

struct CsvRecord {
  int line;  // the line it starts on, from 1
  std::vector<std::string> fields;
};

// The records of the text: CR LF, LF or CR line ends, a UTF-8 byte order mark, quoted fields
// (which may hold commas, doubled quotes and line ends). Blank lines and comment lines (a first
// field that begins with '#', as CHIRP keeps them before the header and between rows) are left
// out. 0, or -1 for a quote that is never closed, with the line it opens on in *unclosed.
int read_csv_records(const std::string& text, std::vector<CsvRecord>& records, int* unclosed);
