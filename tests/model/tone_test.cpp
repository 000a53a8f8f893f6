// SPDX-License-Identifier: GPL-3.0-or-later
// Tone codes: text forms both ways, the ST and DST lists and the pick table.
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "model/tone.hpp"
#include "support/harness.hpp"

namespace {

using ToneTest = harness::Fixture;

// The radio's lists, as the user sees them.
const char* const st_list =
    "67.0 71.9 74.4 77.0 79.7 82.5 85.4 88.5 91.5 94.8 97.4 100.0 103.5 107.2 110.9 114.8 118.8 "
    "123.0 127.3 131.8 136.5 141.3 146.2 151.4 156.7 162.2 167.9 173.8 179.9 186.2 192.8 203.5 "
    "210.7 218.1 225.7 233.6 241.8 250.3";
const char* const dst_list =
    "023 025 026 031 032 043 047 051 054 065 071 072 073 074 114 115 116 125 131 132 134 143 152 "
    "155 156 162 165 172 174 205 223 226 243 244 245 251 261 263 265 271 306 311 315 331 343 346 "
    "351 364 365 371 411 412 413 423 431 432 445 464 465 466 503 506 516 532 546 565 606 612 624 "
    "627 631 632 654 662 664 703 712 723 731 732 734 743 754";

std::vector<std::string> words(const char* list) {
  std::istringstream in(list);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The buffer is filled with '#' first, so a character that format_tone_code leaves unwritten shows
// up in the result. For 0xFFFF the expected text is empty, which holds only if the terminator is
// written to the first byte.
std::string tone_text(uint16_t code) {
  char text[TONE_TEXT_SIZE];
  std::memset(text, '#', sizeof text);
  format_tone_code(code, text);
  return text;
}

// The code of a tone or DST text, worked out from its digits with integer arithmetic.
uint16_t expected_code(const std::string& text) {
  // A DST text gives bit 15, bit 14 for the inverted form and one digit per nibble: "D754I" is
  // 0x8000 + 0x4000 + 0x754 = 0xC754.
  if (text[0] == 'D') {
    return uint16_t(0x8000 | (text[4] == 'I' ? 0x4000 : 0) | (text[1] - '0') << 8 | (text[2] - '0') << 4 |
                    (text[3] - '0'));
  }
  // Spaces and the point are skipped, so the text must have exactly one decimal: " 67.0" gives 670
  // tenths.
  int tenths = 0;
  for (char c : text)
    if (c >= '0' && c <= '9') tenths = tenths * 10 + (c - '0');
  // Each decimal digit goes into its own nibble: 2503 tenths become 0x2503, and 670 become 0x0670
  // with a leading zero.
  return uint16_t(tenths / 1000 << 12 | tenths / 100 % 10 << 8 | tenths / 10 % 10 << 4 | tenths % 10);
}

TEST_F(ToneTest, PickTableHoldsTheLists) {
  std::vector<std::string> st = words(st_list), dst = words(dst_list);
  // These sizes are asserted because the loop below indexes both lists by row; a shorter list
  // would be read past its end.
  ASSERT_EQ(st.size(), 38u);
  ASSERT_EQ(dst.size(), 83u);
  for (int r = 0; r < PICK_ROWS; r++) {
    char want[8];
    // The padding to five characters turns "67.0" into " 67.0", and from row 38 on gives five
    // spaces, the blank cell of the ST column.
    std::snprintf(want, sizeof want, "%5s", r < 38 ? st[r].c_str() : "");
    EXPECT_STREQ(pick_cell(r, 0), want) << "row " << r;
    EXPECT_EQ(pick_cell(r, 1), "D" + dst[r] + "N") << "row " << r;
    EXPECT_EQ(pick_cell(r, 2), "D" + dst[r] + "I") << "row " << r;
  }
}

// Every ST tone and both forms of every DST code: parse, then format gives the text back.
TEST_F(ToneTest, EveryListedCodeSurvivesParseThenFormat) {
  int checked = 0;
  for (int r = 0; r < PICK_ROWS; r++) {
    for (int c = 0; c < PICK_COLUMNS; c++) {
      std::string cell = pick_cell(r, c);
      if (cell == "     ") continue;
      char text[TONE_TEXT_SIZE];
      std::snprintf(text, sizeof text, "%s", cell.c_str());
      // 123.4 Hz is not in the ST list, so a code left unwritten by the parser cannot pass for a
      // correct one.
      uint16_t code = 0x1234;
      ASSERT_EQ(parse_tone_code(text, &code), 0) << cell;
      EXPECT_EQ(code, expected_code(cell)) << cell;
      EXPECT_EQ(tone_text(code), cell);
      checked++;
    }
  }
  // 38 ST tones and 83 DST codes in two forms; the count proves that the skipping of blank cells
  // left out no real entry.
  EXPECT_EQ(checked, 38 + 166);
  // A value from the lists is taken as it is, without the beep that ParseToneCode expects when a
  // tone is moved into range.
  EXPECT_EQ(harness::beeps(), 0);
}

TEST_F(ToneTest, FormatToneCode) {
  struct Case {
    uint16_t code;
    const char* text;
  };
  const Case cases[] = {
      {0x0670, " 67.0"}, {0x2503, "250.3"}, {0x1000, "100.0"}, {0x8023, "D023N"},
      {0xC754, "D754I"}, {0xFFFF, ""},      {0x7FFF, ""},      {0x4670, " 67.0"},  // bit 14 not ST
      {0x8777, "D777N"}, {0x0000, "  0.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(tone_text(c.code), c.text) << std::hex << c.code;
}

TEST_F(ToneTest, ParseToneCode) {
  struct Case {
    const char* typed;
    int result;
    uint16_t code;      // expected code (0xBEEF: left unchanged)
    const char* after;  // text afterwards
    int beeps;
  };
  // A tone out of range is accepted with one beep and the nearest limit as its code, while the
  // text stays as typed: "50" gives 0x0670. Rounding has to carry: 99.96 is 999.6 tenths, so 1000
  // and 0x1000. A DST code typed without its last letter gets an N added to the text. Refused
  // input leaves both code and text alone.
  const Case cases[] = {
      {"250.4", 0, 0x2503, "250.4", 1},
      {"50", 0, 0x0670, "50", 1},
      {"67", 0, 0x0670, "67", 0},
      {"250.3", 0, 0x2503, "250.3", 0},
      {" 67.0", 0, 0x0670, " 67.0", 0},
      {"123.", 0, 0x1230, "123.", 0},
      // Rounded to the tenth before it is split into digits.
      {"99.96", 0, 0x1000, "99.96", 0},
      {"67.96", 0, 0x0680, "67.96", 0},
      {"67.04", 0, 0x0670, "67.04", 0},
      {"99.95", 0, 0x1000, "99.95", 0},
      {"79.75", 0, 0x0798, "79.75", 0},
      {"", 0, 0xFFFF, "", 0},
      {"D023", 0, 0x8023, "D023N", 0},
      {"D023N", 0, 0x8023, "D023N", 0},
      {"D754I", 0, 0xC754, "D754I", 0},
      {"D777N", 0, 0x8777, "D777N", 0},  // any octal triple
      {"D089N", -2, 0xBEEF, "D089N", 0},
      {"D02", -2, 0xBEEF, "D02", 0},
      {"X023N", -1, 0xBEEF, "X023N", 0},
      {"0", -1, 0xBEEF, "0", 0},
      {"     ", -1, 0xBEEF, "     ", 0},
      {"D023Q", -3, 0xBEEF, "D023Q", 0},
      {"D023 ", -3, 0xBEEF, "D023 ", 0},
  };
  for (const Case& c : cases) {
    // The reset sets the beep count back, so each case is checked for its own beeps only.
    harness::reset();
    char text[TONE_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%s", c.typed);
    uint16_t code = 0xBEEF;
    EXPECT_EQ(parse_tone_code(text, &code), c.result) << '"' << c.typed << '"';
    EXPECT_EQ(code, c.code) << '"' << c.typed << '"';
    EXPECT_STREQ(text, c.after) << '"' << c.typed << '"';
    EXPECT_EQ(harness::beeps(), c.beeps) << '"' << c.typed << '"';
  }
}

}  // namespace
