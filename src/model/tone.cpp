// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/tone.hpp"

#include <cstdio>

#include "model/layout.hpp"
#include "model/number.hpp"

namespace {

// Cells have the size of a tone text, so each can be handed out as an ordinary C string.
struct PickTable {
  char cell[PICK_ROWS][PICK_COLUMNS][TONE_TEXT_SIZE];
};

// The value initialisation of t supplies the NUL of each cell, as the code below writes only
// characters 0 to 4.
constexpr PickTable make_pick_table() {
  PickTable t{};
  for (int r = 0; r < PICK_ROWS; r++) {
    char* st = t.cell[r][0];
    if (r < ST_TONE_COUNT) {
      int tenths = st_tones[r];
      // 670 becomes " 67.0" and 1035 becomes "103.5"; the leading blank keeps the decimal points
      // in one column.
      st[0] = tenths >= 1000 ? char('0' + tenths / 1000) : ' ';
      st[1] = char('0' + tenths / 100 % 10);
      st[2] = char('0' + tenths / 10 % 10);
      st[3] = '.';
      st[4] = char('0' + tenths % 10);
    } else {
      for (int i = 0; i < 5; i++) st[i] = ' ';
    }
    for (int c = 1; c < PICK_COLUMNS; c++) {
      char* d = t.cell[r][c];
      d[0] = 'D';
      d[1] = char('0' + (dst_codes[r] >> 8 & 15));
      d[2] = char('0' + (dst_codes[r] >> 4 & 15));
      d[3] = char('0' + (dst_codes[r] & 15));
      d[4] = c == 1 ? 'N' : 'I';
    }
  }
  return t;
}

constexpr PickTable pick_table = make_pick_table();

bool octal_digit(char c) { return c >= '0' && c <= '7'; }

}  // namespace

// The two empty codes must be tested first, since 0x7FFF has bit 15 clear and would pass for an ST
// tone. Bit 15 selects DST and bit 14 inversion. The ST digits are BCD: 0x1035 gives 100 + 0 + 3 +
// 0.5 = 103.5.
void format_tone_code(uint16_t code, char* text) {
  if (code == TONE_NONE || code == TONE_NONE_ALT) {
    text[0] = 0;
  } else if (!(code & 0x8000)) {
    double tone = ((code >> 12) & 3) * 100 + ((code >> 8) & 15) * 10 + ((code >> 4) & 15) + (code & 15) * 0.1;
    std::snprintf(text, TONE_TEXT_SIZE, "%5.1lf", tone);
  } else {
    text[0] = 'D';
    text[1] = char('0' + ((code >> 8) & 15));
    text[2] = char('0' + ((code >> 4) & 15));
    text[3] = char('0' + (code & 15));
    text[4] = code & 0x4000 ? 'I' : 'N';
    text[5] = 0;
  }
}

int parse_tone_code(char* text, uint16_t* code) {
  if (text[0] == 0) {
    *code = TONE_NONE;
    return 0;
  }
  // A DST text starts with D and so reads as 0, which sends it on to the checks below. A typed "0"
  // takes the same way and ends as -1.
  double f = read_number(text);
  if (f != 0) {
    f = clamp_with_beep(f, 67.0, 250.3);
    // Rounded to the tenth first, so that 99.96 gives 100.0 and not 99.0.
    int tenths = int(f * 10.0 + 0.5);  // NOLINT(bugprone-incorrect-roundings): f is positive
    *code =
        uint16_t(tenths / 1000 * 0x1000 + tenths / 100 % 10 * 0x100 + tenths / 10 % 10 * 0x10 + tenths % 10);
    return 0;
  }
  if (text[0] != 'D') return -1;
  // The tests stop at the first character that fails, so a short text such as "D02" is refused at
  // its NUL and nothing behind it is read. Any three octal digits pass, whether or not dst_codes
  // lists them.
  if (!octal_digit(text[1]) || !octal_digit(text[2]) || !octal_digit(text[3])) return -2;
  if (text[4] == 0) {
    text[4] = 'N';
    text[5] = 0;
  } else if (text[4] != 'N' && text[4] != 'I') {
    return -3;
  }
  *code = uint16_t(0x8000 + (text[4] == 'I' ? 0x4000 : 0) + (text[1] - '0') * 0x100 + (text[2] - '0') * 0x10 +
                   (text[3] - '0'));
  return 0;
}

// row must be 0..82 and column 0..2; the pointer leads into the constant table and stays valid.
const char* pick_cell(int row, int column) { return pick_table.cell[row][column]; }
