// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing the main screen: frame, heading, status rows and channel rows.
#include <cstdio>
#include <cstring>

#include "editors/channel_table.hpp"
#include "core/state.hpp"
#include "menus/menus.hpp"
#include "model/frequency.hpp"
#include "model/image.hpp"
#include "model/layout.hpp"
#include "model/model_code.hpp"
#include "model/tone.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"

static const char frame_status[] = "Arrows:Move  Alt:Menu";

// Layer 0 is built in full and shown last. The defaults are set before draw_heading, whose status
// row depends on whether the current channel is used. The channel rows get only their numbers
// here; draw_channel_rows fills in the rest.
void channel_table_start() {
  save_layer(0);
  fill_attrs(0, g.setup.attr[COLOUR_BACK]);
  set_defaults(false);
  draw_channel_frame(0);
  draw_heading(0);
  show_layer(0);
}

void draw_channel_frame(int n) {
  // The three bytes are the left end, the fill and the right end in the PC's box-drawing character
  // set. The joint at column 59 is put afterwards, because the line would overwrite it.
  put_line(n, 0, 1, 80, "\xC9\xCD\xBB");  // ╔═╗ with ╦ at column 59
  put_text(n, 59, 1, "\xCB");
  put_line(n, 0, 2, 80, BOX_SIDES);
  put_text(n, 59, 2, "\xBA");
  put_text(n, 61, 2, "File:");
  put_line(n, 0, 3, 80, "\xCC\xCD\xB9");  // ╠═╣ with ╩ at column 59
  put_text(n, 59, 3, "\xCA");
  put_line(n, 0, 4, 80, BOX_SIDES);
  put_text(n, 0, 5, "\xBA         Ch       Frequency               ST/DST                              \xBA");
  put_text(n, 0, 6, "\xBA         No   Receive   Transmit   No  Dec    No  Enc    Shft                 \xBA");
  for (int c = 0; c < CHANNEL_COUNT; c++) {
    char number[4];
    snprintf(number, sizeof number, "%2d", c + 1);
    put_line(n, 0, CHANNEL_ROW_Y + c, 80, BOX_SIDES);
    put_text(n, CHANNEL_NUMBER_X, CHANNEL_ROW_Y + c, number);
  }
  put_line(n, 0, 22, 80, BOX_SIDES);
  put_line(n, 0, 23, 80, BOX_BOTTOM);
  // A plain status row to begin with; draw_heading replaces it with the one for the current
  // column.
  put_status_row(n, frame_status, "");
}

// The status row of the current column: its additions and Shift text depend on whether the
// current channel is used.
static void draw_column_status(int n) {
  // A channel counts as used when its receive frequency (second argument 0) is set.
  bool used = !frequency_is_empty(g.editors.channel, 0);
  const char* addition = "";
  const char* shift_text = "F9:Ins  F10:Del";
  // Other columns keep the defaults. On an unused channel Dec and Shft offer only insert and
  // delete, while Receive still offers its list, so that a frequency can be entered.
  switch (g.editors.column) {
    case COLUMN_RECEIVE:
      addition = "  F2:Frequency List";
      if (used) shift_text = "F3:Copy  F9:Ins  F10:Del";
      break;
    case COLUMN_DEC:
      if (used) {
        addition = "  F2:Signalling Table";
        shift_text = "F3:Copy  F9:Ins  F10:Del";
      }
      break;
    case COLUMN_SHFT:
      if (used) {
        addition = "  Space,F2:Select";
        shift_text = "Space,F2:Select  F3:Copy  F9:Ins  F10:Del";
      }
      break;
  }
  // The longest text is 42 characters, 21 of frame_status and 21 of the Signalling Table addition;
  // a longer addition must still fit in 64 with its NUL.
  char text[64];
  snprintf(text, sizeof text, "%s%s", frame_status, addition);
  put_status_row(n, text, shift_text);
}

void draw_heading(int n) {
  char name[MODEL_NAME_SIZE], destination[DESTINATION_TEXT_SIZE], field[16];
  model_name(name);
  // The destination in display order; a zero byte shows as a blank.
  destination_text(destination);
  snprintf(field, sizeof field, "%s%c%c", name, destination[0] ? destination[0] : ' ',
           destination[1] ? destination[1] : ' ');
  draw_menu_bar(n);
  put_text(n, 5, 2, field);
  // Twelve cells hold a full 8.3 name.
  put_field_text(n, 66, 2, 12, g.frame.data_file);
  draw_column_status(n);
}

// Copies a text into a field of the row, at most width characters; the row is blank around it.
static void put_row_field(char* row, int at, int width, const char* text) {
  // The NUL is not copied, since it would end the whole row at this field.
  for (int i = 0; i < width && text[i]; i++) row[at + i] = text[i];
}

static void put_row_number(char* row, int at, uint8_t number) {
  char text[8];
  if (number > 99) return;  // unset (0xFF), or more than the field holds
  // Right-aligned in two cells: 5 becomes " 5".
  snprintf(text, sizeof text, "%2u", unsigned(number));
  put_row_field(row, at, NUMBER_FIELD_WIDTH, text);
}

static void put_row_tone(char* row, int at, uint16_t code) {
  char text[TONE_TEXT_SIZE];
  format_tone_code(code, text);
  put_row_field(row, at, TONE_FIELD_WIDTH, text);
}

// text needs CHANNEL_ROW_WIDTH + 1 bytes. An unused channel gives a row of blanks, which wipes
// what the screen showed there before. The values come from the edit data, not from the radio
// image.
void format_channel_row(int channel, char* text) {
  std::memset(text, ' ', CHANNEL_ROW_WIDTH);
  text[CHANNEL_ROW_WIDTH] = 0;
  if (frequency_is_empty(channel, 0)) return;
  const uint8_t* e = g.model.edit;
  const uint8_t* record = e + channel_offset(channel);
  char frequency[FREQUENCY_TEXT_SIZE];
  format_frequency(channel, 0, frequency);
  put_row_field(text, ROW_RECEIVE, FREQUENCY_FIELD_WIDTH, frequency);
  // The buffer can be used again because put_row_field has already copied the receive text into
  // the row.
  format_frequency(channel, 1, frequency);
  put_row_field(text, ROW_TRANSMIT, FREQUENCY_FIELD_WIDTH, frequency);
  put_row_number(text, ROW_DECODE_NUMBER, e[DECODE_NUMBER + channel]);
  put_row_tone(text, ROW_DECODE_TONE, load_word(record + CH_DECODE));
  put_row_number(text, ROW_ENCODE_NUMBER, e[ENCODE_NUMBER + channel]);
  put_row_tone(text, ROW_ENCODE_TONE, load_word(record + CH_ENCODE));
  // The option bit is inverted: set means that beat shift is off and shows "No ", padded to the
  // width of "Yes".
  put_row_field(text, ROW_BEAT_SHIFT, BEAT_SHIFT_WIDTH,
                record[CH_OPTIONS] & OPTION_BEAT_SHIFT_OFF ? "No " : "Yes");
}

void draw_row_of_channel(int n, int channel) {
  char text[CHANNEL_ROW_WIDTH + 1];
  format_channel_row(channel, text);
  put_coloured_text(n, CHANNEL_ROW_X, CHANNEL_ROW_Y + channel, g.setup.attr[COLOUR_BACK], text);
}

// Starting at first spares the rows above a change: after an insert or delete at channel index 12,
// only indexes 12 to 14 need drawing.
void draw_channel_rows(int n, int first) {
  for (int c = first; c < CHANNEL_COUNT; c++) draw_row_of_channel(n, c);
}

void draw_channel_row(int n) { draw_row_of_channel(n, g.editors.channel); }
