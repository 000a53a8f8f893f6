// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/csv_records.hpp"

namespace {

// Splits a CSV text into records in one pass, keeping the line each record starts on so that
// messages can name it even after quoted fields that span lines.
constexpr char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

bool blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

int read_csv_records(const std::string& text, std::vector<CsvRecord>& records, int* unclosed) {
  size_t i = 0, n = text.size();
  if (text.compare(0, sizeof BYTE_ORDER_MARK - 1, BYTE_ORDER_MARK) == 0) i = sizeof BYTE_ORDER_MARK - 1;
  int line = 1;
  while (i < n) {
    CsvRecord r{line, {}};
    std::string field;
    bool end = false;
    // One field a round. A comma that ends the text still leads to another round, so "a," gives
    // two fields, the second empty.
    while (!end) {
      if (i < n && text[i] == '"') {
        int opened = line;
        i++;
        for (;;) {
          if (i >= n) {
            *unclosed = opened;
            return -1;
          }
          char c = text[i++];
          if (c == '"') {
            if (i < n && text[i] == '"') {
              field += '"';
              i++;
              continue;
            }
            break;
          }
          // Line ends inside quotes stay in the field but must still be counted. In CR LF only the
          // LF counts, so the pair adds one line.
          if (c == '\n' || (c == '\r' && (i >= n || text[i] != '\n'))) line++;
          field += c;
        }
      }
      // Unquoted text, or what follows a closing quote up to the next separator.
      while (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n') field += text[i++];
      r.fields.push_back(field);
      field.clear();
      if (i >= n) {
        end = true;
      } else if (text[i] == ',') {
        i++;
      } else {
        if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') i++;
        i++;
        line++;
        end = true;
      }
    }
    // Only a single blank field makes a blank line; a row of bare commas has several fields and is
    // kept.
    if (r.fields.size() == 1 && blank(r.fields[0])) continue;
    if (r.fields[0].compare(0, 1, "#") == 0) continue;
    records.push_back(std::move(r));
  }
  return 0;
}
