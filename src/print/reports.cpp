// SPDX-License-Identifier: GPL-3.0-or-later
// The three reports: the edit data, the tuning data and a help page.
#include <cstdio>

#include "editors/channel_table.hpp"
#include "editors/key_assignment.hpp"
#include "editors/optional_features.hpp"
#include "model/model_code.hpp"
#include "editors/signalling_window.hpp"
#include "core/state.hpp"
#include "model/layout.hpp"
#include "model/tone.hpp"
#include "print/print.hpp"
#include "testmode/test_mode.hpp"

// A label, then the value after a blank, with the line end.
static void print_field(int indent, const char* label, const char* value) {
  // Line end 0 keeps the line open for the value. Since print_text stops at the first LF, a value
  // with an LF in it prints only up to there.
  print_text(0, indent, label);
  print_text(1, 1, value);
}

static void print_signalling_table() {
  print_section_title("Signalling Table");
  // Line r holds the entries r + 1, r + 9, r + 17, r + 25 and, on lines 0 to 5, r + 33.
  for (int r = 0; r < 8; r++) {
    for (int n = r + 1; n <= SIGNALLING_COUNT; n += 8) {
      char number[8], value[TONE_TEXT_SIZE];
      std::snprintf(number, sizeof number, "%2d:", n);
      print_text(0, 3, number);
      signalling_text(n, value);
      print_text(n + 8 > SIGNALLING_COUNT, 1, value);
    }
  }
}

void print_edit_data() {
  // In the order of feature_text's index; the loop below pairs label i with feature i.
  static const char* const feature_labels[FEATURE_COUNT] = {
      "Time Out Timer               :", "TOT Rekey Time               :", "TOT Reset Time               :",
      "Squelch Level                :", "Beep Tone                    :", "Battery Save                 :",
      "Busy Channel Lockout         :", "Self-Programming             :"};
  // The text buffer is reused for each value, so each must be printed before the next is
  // formatted; name keeps its own buffer because it is printed twice.
  char name[MODEL_NAME_SIZE], text[CHANNEL_ROW_WIDTH + 1];
  model_name(name);
  print_page_header(1, name);
  print_line_end();

  print_section_title("Model Type");
  print_field(4, "Model Type                   :", name);
  destination_text(text);
  print_field(4, "Destination                  :", text);
  print_line_end();

  print_section_title("Key Assignment");
  moni_key_text(text);
  print_field(4, "Moni Key                     :", text);
  print_line_end();

  print_section_title("Optional Feature");
  for (int i = 0; i < FEATURE_COUNT; i++) {
    feature_text(i, text);
    print_field(4, feature_labels[i], text);
  }
  print_line_end();

  print_section_title("Channel");
  print_text(1, 4, "Ch       Frequency               ST/DST");
  print_text(1, 4, "No   Receive   Transmit   No  Dec    No  Enc    Shft ");
  for (int c = 0; c < CHANNEL_COUNT; c++) {
    char number[8];
    std::snprintf(number, sizeof number, "%2d", c + 1);
    print_text(0, 4, number);
    format_channel_row(c, text);
    print_text(1, 3, text);
  }
  print_line_end();

  print_signalling_table();
  print_line_end();
  print_dashes(1, 70);
  print_page_end();
}

void print_tuning_data() {
  // In the order of tuning_shown_value's index.
  static const char* const labels[TUNING_ITEMS] = {
      "Frequency Tune              :", "RF Power                    :", "Battery Level               :",
      "Squelch Level (Tight)       :", "Squelch Level (Open)        :", "ST Deviation                :",
      "DST Deviation               :"};
  char name[MODEL_NAME_SIZE], destination[DESTINATION_TEXT_SIZE];
  model_name(name);
  destination_text(destination);
  print_page_header(1, name);
  print_field(1, "Model Name       :", name);
  print_field(1, "Destination      :", destination);
  print_dashes(1, 70);
  print_text(1, 6, "Tuning Mode");
  print_dashes(4, 59);
  for (int i = 0; i < TUNING_ITEMS; i++) {
    char number[8];
    std::snprintf(number, sizeof number, "%3d", tuning_shown_value(i));
    print_text(0, 6, labels[i]);
    print_text(1, 7, number);
  }
  print_dashes(1, 70);
  print_page_end();
}

// Printed pages of 55 lines: a block of five (the page header, the title, an empty line), then
// 50 text lines.
constexpr int PRINTED_PAGE_LINES = 55;
// The count holds as long as print_page_header sends three lines, which the title and the empty
// line bring to five.
constexpr int BLOCK_LINES = 5;
constexpr int SCREEN_LINES = 21;  // the viewer's screens: 20 text lines and a separator slot

void print_help_page(const char* title, const char* text, int line_count) {
  if (!text) text = "";
  // Takes the separator slots out again, as they have no line in text: 45 counted lines hold 45 /
  // 21 = 2 slots, leaving 43. A zero or negative count gives no text lines.
  int lines = line_count > 0 ? line_count - line_count / SCREEN_LINES : 0;
  // k counts printed lines over all pages, heading blocks included, so end must grow by five with
  // each page. With 60 text lines end becomes 65 and k 5..54 prints 50 of them; at k 55 the second
  // heading lifts end to 70, and k 60..69 prints the last 10.
  int end = lines, page = 0, k = 0;
  // A page without text still prints its heading.
  for (k = 0; k < end || page == 0; k++) {
    if (k % PRINTED_PAGE_LINES == 0) {
      print_page_header(++page, "VRC-38T");
      print_text(1, 8, title);
      print_line_end();
      end += BLOCK_LINES;
      // One less than the block, because the loop's k++ still runs after continue: k goes from 0
      // to 4 and text starts at 5.
      k += BLOCK_LINES - 1;
      continue;
    }
    text = print_text(1, 0, text);
    if (k % PRINTED_PAGE_LINES == PRINTED_PAGE_LINES - 1) print_page_end();
  }
  // Ends a partly filled page only; a full one has had its FF in the loop. 50 text lines stop at k
  // 55, and 54 is a page's last line, so no empty page follows. Without text k stops at 5 and the
  // heading's page is ended here.
  if ((k - 1) % PRINTED_PAGE_LINES != PRINTED_PAGE_LINES - 1) print_page_end();
}
