// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen's loop: the cursor, the three column handlers, and the channel commands.
#include "editors/channel_table.hpp"

#include "editors/channel_edit.hpp"
#include "files/data_file.hpp"
#include "core/state.hpp"
#include "model/image.hpp"
#include "model/layout.hpp"
#include "model/tone.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "screen/help_context.hpp"
#include "screen/layer_numbers.hpp"

// Runs the main screen as a loop that draws the table, lets the handler of the cursor's column
// read a key, then moves the cursor and carries out channel commands. The handlers return nothing:
// the outcome passes through g.screen.command, which move_cursor and the final switch read, so a
// handler can steer the loop by changing it. The cursor lives in g.editors and survives leaving
// and re-entering the loop.
constexpr int WORK_LAYER = LAYER_CHANNELS;

static int row_y() { return CHANNEL_ROW_Y + g.editors.channel; }
static bool channel_used() { return !frequency_is_empty(g.editors.channel, 0); }
// F2 itself, not Space, which gives the same command code with a blank character.
static bool f2_key() { return g.screen.command == CMD_F2 && g.screen.key_char != ' '; }

// The row of the current channel, with width cells from x and width2 cells from x2 in the
// feature highlight color.
static void draw_current_row(int x = 0, int width = 0, int x2 = 0, int width2 = 0) {
  save_layer(WORK_LAYER);
  // This redraws the row in the display back color, so a call without arguments takes away the
  // highlight of the call before.
  draw_channel_row(WORK_LAYER);
  set_attrs(WORK_LAYER, x, row_y(), g.setup.attr[COLOUR_HIGHLIGHT], width);
  set_attrs(WORK_LAYER, x2, row_y(), g.setup.attr[COLOUR_HIGHLIGHT], width2);
  show_layer(WORK_LAYER);
}

static void receive_column() {
  draw_current_row(CHANNEL_ROW_X + ROW_RECEIVE, FREQUENCY_FIELD_WIDTH);
  read_key();
  if (f2_key()) pick_frequency();
  // Tested after the pick because pick_frequency leaves CMD_ENTER when a line was chosen, which
  // moves on to Dec. An abort leaves CMD_HANDLED, so the cursor stays and the Alt tap does not
  // also end the main loop.
  if (g.screen.command == CMD_ENTER) g.editors.column = COLUMN_DEC;
  draw_current_row();
}

// The decode code from the signalling pick; the encode code follows it.
static void dec_column() {
  draw_current_row(CHANNEL_ROW_X + ROW_DECODE_NUMBER, NUMBER_FIELD_WIDTH, CHANNEL_ROW_X + ROW_DECODE_TONE,
                   TONE_FIELD_WIDTH);
  read_key();
  int c = g.editors.channel;
  if (f2_key() && !frequency_is_empty(c, 0) && !frequency_is_empty(c, 1)) {
    char text[TONE_TEXT_SIZE];
    int n = pick_signalling(text);
    // A result of 0 leaves both codes and both signalling numbers as they were.
    if (n) {
      uint8_t* e = g.model.edit;
      uint8_t* record = e + channel_offset(c);
      uint16_t code = load_word(record + CH_DECODE);
      parse_tone_code(text, &code);
      e[DECODE_NUMBER + c] = uint8_t(n);
      store_word(record + CH_DECODE, code);
      // The text is rewritten from the decode code just stored, so the encode code is parsed from
      // that and not from the picked text.
      format_tone_code(code, text);
      code = load_word(record + CH_ENCODE);
      parse_tone_code(text, &code);
      e[ENCODE_NUMBER + c] = uint8_t(n);
      store_word(record + CH_ENCODE, code);
    }
  }
  if (g.screen.command == CMD_ENTER) g.editors.column = COLUMN_SHFT;
  draw_current_row();
}

// The keys that leave the Shft column to the main loop (Enter is handled on its own).
static bool leaves_shft(int16_t command) {
  switch (command) {
    case CMD_ESC:
    case CMD_F7:
    case CMD_F8:
    case CMD_F10:
    case CMD_SHIFT_F10:
    case CMD_SHIFT_F9:
    case CMD_SHIFT_F8:
    case CMD_SHIFT_F6:
    case CMD_SHIFT_F5:
    case CMD_SHIFT_F4:
    case CMD_SHIFT_F3:
    case CMD_SHIFT:
    case CMD_ALT_TAP: return true;
  }
  // The cursor keys are matched as one range, so this depends on the numeric order of the command
  // codes.
  return command >= CMD_UP && command <= CMD_END;
}

static void shft_column() {
  for (;;) {
    draw_current_row(CHANNEL_ROW_X + ROW_BEAT_SHIFT, BEAT_SHIFT_WIDTH);
    read_key();
    int16_t command = g.screen.command;
    // Space works here too, because the command code is tested and not f2_key(). Both directions
    // flip the same bit, as there are only two settings.
    if (channel_used() && (command == CMD_F2 || command == CMD_SHIFT_F2))
      g.model.edit[channel_offset(g.editors.channel) + CH_OPTIONS] ^= OPTION_BEAT_SHIFT_OFF;
    if (command == CMD_ENTER) {
      g.editors.column = COLUMN_RECEIVE;
      // Enter is turned into Down so that move_cursor goes on to the next channel. On the last
      // channel only the column changes.
      g.screen.command = CMD_DOWN;
      break;
    }
    // Without the exit flag test, a command that leaves_shft does not list would keep this loop
    // running after an exit.
    if (leaves_shft(command) || g.frame.exit_flag) break;
  }
  draw_current_row();
}

static void move_cursor() {
  EditorState& s = g.editors;
  switch (g.screen.command) {
    case CMD_UP:
      if (s.channel > 0) s.channel--;
      break;
    case CMD_DOWN:
      if (s.channel < CHANNEL_COUNT - 1) s.channel++;
      break;
    // Columns are numbered 0, 2 and 4, so a step is 2 and the ends wrap: Left goes 4, 2, 0 and
    // then 4 again.
    case CMD_LEFT: s.column = s.column == COLUMN_RECEIVE ? COLUMN_SHFT : uint8_t(s.column - 2); break;
    case CMD_RIGHT: s.column = s.column == COLUMN_SHFT ? COLUMN_RECEIVE : uint8_t(s.column + 2); break;
    case CMD_PGUP:
    case CMD_HOME: s.channel = 0; break;
    case CMD_PGDN:
    case CMD_END: s.channel = CHANNEL_COUNT - 1; break;
  }
}

// All rows, the number cell of the current channel highlighted, heading and status row.
static void draw_table() {
  save_layer(WORK_LAYER);
  draw_channel_rows(WORK_LAYER, 0);
  // Each number cell is colored again, which also clears the highlight from the row the cursor has
  // left.
  for (int c = 0; c < CHANNEL_COUNT; c++)
    set_attrs(WORK_LAYER, CHANNEL_NUMBER_X, CHANNEL_ROW_Y + c,
              g.setup.attr[c == g.editors.channel ? COLOUR_HIGHLIGHT : COLOUR_BACK], CHANNEL_NUMBER_WIDTH);
  draw_heading(WORK_LAYER);
  show_layer(WORK_LAYER);
}

void run_channel_table() {
  EditorState& s = g.editors;
  strip_extension(g.frame.data_file);
  add_extension(g.frame.data_file, sizeof g.frame.data_file);
  // The flag works once: new data puts the cursor on the first channel, and later entries keep its
  // place.
  if (g.model.new_data) {
    s.channel = 0;
    g.model.new_data = 0;
  }
  while (!g.frame.exit_flag) {
    draw_table();
    g.screen.menu_path = PATH_CHANNELS;
    switch (s.column) {
      case COLUMN_RECEIVE:
        g.screen.help_topic = TOPIC_RECEIVE;
        receive_column();
        break;
      case COLUMN_DEC:
        g.screen.help_topic = TOPIC_ST_DST;
        dec_column();
        break;
      default:
        g.screen.help_topic = TOPIC_BEAT_SHIFT;
        shft_column();
        break;
    }
    move_cursor();
    switch (g.screen.command) {
      case CMD_SHIFT_F10: delete_channel(s.channel); break;
      case CMD_SHIFT_F9: insert_channel(s.channel); break;
      case CMD_SHIFT_F3:
        if (channel_used()) {
          // The dialog may leave CMD_ALT_TAP behind, but this switch has already picked its case,
          // so the table stays open.
          g.screen.help_topic = TOPIC_DATA_COPY;
          run_data_copy();
        }
        break;
      case CMD_ALT_TAP: return;
    }
  }
}
