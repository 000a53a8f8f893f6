// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The channel table: the main screen with the radio's 15 channels.
#include <cstdint>

// Rows 7..21 show channels 1..15; the channel row starts at column 15 and is 46 cells wide.
constexpr int CHANNEL_ROW_Y = 7;
constexpr int CHANNEL_ROW_X = 15;
constexpr int CHANNEL_ROW_WIDTH = 46;
constexpr int CHANNEL_NUMBER_X = 10, CHANNEL_NUMBER_WIDTH = 2;  // the channel number cells left of the row
// Where the fields stand in a channel row (columns from CHANNEL_ROW_X), and their widths.
constexpr int ROW_RECEIVE = 0, ROW_TRANSMIT = 10, FREQUENCY_FIELD_WIDTH = 9;
constexpr int ROW_DECODE_NUMBER = 21, ROW_DECODE_TONE = 25, ROW_ENCODE_NUMBER = 32, ROW_ENCODE_TONE = 36;
constexpr int NUMBER_FIELD_WIDTH = 2, TONE_FIELD_WIDTH = 5;
constexpr int ROW_BEAT_SHIFT = 43, BEAT_SHIFT_WIDTH = 3;

// The columns the cursor can take; Transmit and Enc are shown but never selected.
constexpr uint8_t COLUMN_RECEIVE = 0;
constexpr uint8_t COLUMN_DEC = 2;
constexpr uint8_t COLUMN_SHFT = 4;

// The main screen drawn once in layer 0 with the default edit data (start-up).
void channel_table_start();
// Rows 1..23 with the channel numbers, and the status row "Arrows:Move  Alt:Menu".
void draw_channel_frame(int n);
// Row 0 (the menu bar), the model and data file fields of row 2, and the status row of the
// current column. Draw it after draw_channel_frame, which blanks row 2.
void draw_heading(int n);
// The row text of one channel (CHANNEL_ROW_WIDTH characters, all blank for an empty channel);
// text holds CHANNEL_ROW_WIDTH + 1 bytes.
void format_channel_row(int channel, char* text);
// The rows of channels first..15 (first 0..14), in the display back color.
void draw_channel_rows(int n, int first);
// The row of the current channel, in the display back color.
void draw_channel_row(int n);
// The row of channel 0..14, in the display back color.
void draw_row_of_channel(int n, int channel);
// The interactive loop of the main screen. Returns on a tap of Alt (command code CMD_ALT_TAP),
// and at once when the exit flag is set.
void run_channel_table();
