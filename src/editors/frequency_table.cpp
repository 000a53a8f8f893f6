// SPDX-License-Identifier: GPL-3.0-or-later
// The RF Frequency Table editor. The cursor stands on a frequency or a step column of the left
// half (entries 1..8) or the right half (entries 9..15); frequencies are typed, steps chosen with
// Space or F2 and stored with Enter, which rounds the frequency to the new step.
#include "editors/frequency_table.hpp"

#include <cstdio>
#include <cstring>

#include "editors/frequency_entries.hpp"
#include "core/hooks.hpp"
#include "core/state.hpp"
#include "model/frequency.hpp"
#include "model/layout.hpp"
#include "screen/boxes.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "screen/layer_numbers.hpp"

constexpr int BEHIND_LAYER = LAYER_TABLE, WINDOW_LAYER = LAYER_TABLE + 1;
constexpr int BOX_X = 7, BOX_Y = 7, BOX_WIDTH = 68, BOX_HEIGHT = 12;
constexpr int FIRST_ROW = 10, LINES = 8, RIGHT_LINES = 7;
constexpr int FREQUENCY_X = 13, STEP_X = 33, HALF_OFFSET = 33;
constexpr int FREQUENCY_WIDTH = 9;
constexpr int STEP_CODES = 4;

static bool step_column(int column) { return column % 2 == 1; }
static int entry_at(int column, int line) { return column / 2 * LINES + line; }
static int current_entry() { return entry_at(g.editors.table_column, g.editors.table_line); }
// The step code stored in the current entry: where a step selection starts.
static int stored_step() { return g.model.edit[entry_offset(current_entry()) + ENTRY_STEP]; }
static int entry_x(int k, int x) { return x + (k >= LINES ? HALF_OFFSET : 0); }
static int entry_row(int k) { return FIRST_ROW + k % LINES; }

// Entry k empty: frequency, its copy and the step code erased.
static void clear_entry(int k) {
  uint8_t* p = g.model.edit + entry_offset(k);
  std::memset(p + ENTRY_FREQ, ERASED, 8);
  p[ENTRY_STEP] = ERASED;
}

static void draw_window(int selection) {
  uint8_t attr = g.setup.attr[COLOUR_WINDOW];
  const int column = g.editors.table_column, current = current_entry();
  save_layer(WINDOW_LAYER);
  copy_layer(WINDOW_LAYER, BEHIND_LAYER);
  draw_box(WINDOW_LAYER, BOX_X, BOX_Y, BOX_WIDTH, BOX_HEIGHT, attr);
  put_text(WINDOW_LAYER, BOX_X, 8,
           "\xBA                       RF Frequency Table                         \xBA");
  put_line(WINDOW_LAYER, BOX_X, 9, BOX_WIDTH, BOX_TEE);
  for (int i = 0; i < LINES; i++) {
    char line[BOX_WIDTH + 1];
    std::snprintf(line, sizeof line,
                  "\xBA %2d [         ]MHz STEP [     ]   %2d [         ]MHz STEP [     ]  \xBA", i + 1,
                  i + 9);
    put_text(WINDOW_LAYER, BOX_X, FIRST_ROW + i, line);
  }
  // Entry 16 does not exist.
  put_text(WINDOW_LAYER, 41, FIRST_ROW + LINES - 1, "                               ");
  for (int k = 0; k < ENTRY_COUNT; k++) {
    char text[FREQUENCY_TEXT_SIZE];
    format_frequency(ENTRY_FIRST_SLOT + k, 0, text);
    put_text(WINDOW_LAYER, entry_x(k, FREQUENCY_X), entry_row(k), text);
    uint8_t step = k == current ? uint8_t(selection) : g.model.edit[entry_offset(k) + ENTRY_STEP];
    put_text(WINDOW_LAYER, entry_x(k, STEP_X), entry_row(k), step_text(step));
  }
  if (step_column(column))
    set_attrs(WINDOW_LAYER, entry_x(current, STEP_X - 1), entry_row(current), g.setup.attr[COLOUR_HIGHLIGHT],
              7);
  draw_shadow(WINDOW_LAYER, BOX_X, BOX_Y, BOX_WIDTH, BOX_HEIGHT);
  if (!step_column(column))
    put_status_row(WINDOW_LAYER, "Arrows:Move  Enter:Input  Alt:Abort  Esc:Main", "");
  else if (entry_is_used(current))
    put_status_row(WINDOW_LAYER, "Arrows:Move  Space,F2:Up  Enter:Select  Alt:Abort  Esc:Main",
                   "Space,F2:Down");
  else
    put_status_row(WINDOW_LAYER, "Arrows:Move  Alt:Abort  Esc:Main", "");
  show_layer(WINDOW_LAYER);
}

// A typed frequency into entry k. Result 1 when it was refused (blanks inside it).
static int store_typed(int k, int result, char* text) {
  bool blank = true;
  for (int i = 0; text[i]; i++)
    if (text[i] != ' ') blank = false;
  if (result == 0 || blank) {
    clear_entry(k);
    return 0;
  }
  for (int i = 0; i < 8 && text[i]; i++) {
    if (text[i] == ' ') {
      invalid_data_box();
      wait_any_key();
      return 1;
    }
  }
  clamp_frequency_text(text);
  if (store_table_frequency(k, text) == -1) clear_entry(k);
  return 0;
}

// The step selection into entry k, and the frequency rounded again to it.
static void store_step(int k, int selection) {
  g.model.edit[entry_offset(k) + ENTRY_STEP] = uint8_t(selection);
  char text[FREQUENCY_TEXT_SIZE];
  format_frequency(ENTRY_FIRST_SLOT + k, 1, text);
  if (store_table_frequency(k, text) == -1) clear_entry(k);
}

// Enter moves on: frequency to step, step to the next line's frequency, from the end of the
// left half to the right half and from the end of the right half back to entry 1.
static void advance(uint8_t& column, uint8_t& line) {
  switch (column) {
    case 0: column = 1; break;
    case 1:
      column = 0;
      if (++line == LINES) column = 2, line = 0;
      break;
    case 2: column = 3; break;
    default:
      column = 2;
      if (++line == RIGHT_LINES) column = 0, line = 0;
      break;
  }
}

// The cursor keys. Up and Down run through a column and on into the previous or next one; Left
// and Right run through the four columns and on into the line above or below.
static void move(int16_t command, uint8_t& column, uint8_t& line) {
  switch (command) {
    case CMD_UP:
      line = uint8_t((line + LINES - 1) % LINES);
      if (line == LINES - 1) {
        column = uint8_t((column + 3) % 4);
        if (column >= 2) line = RIGHT_LINES - 1;
      }
      break;
    case CMD_DOWN:
      line = uint8_t((line + 1) % LINES);
      if (line == 0 || (column >= 2 && line == LINES - 1)) {
        line = 0;
        column = uint8_t((column + 1) % 4);
      }
      break;
    case CMD_LEFT:
      if (column == 0 && line == 0) {
        column = 1;
        line = LINES - 1;
        break;
      }
      column = uint8_t((column + 3) % 4);
      if (column == 3) {
        line = uint8_t((line + LINES - 1) % LINES);
        if (line == LINES - 1) line = RIGHT_LINES - 1;
      }
      break;
    case CMD_RIGHT:
      if (column == 1 && line == LINES - 1) {
        column = 0;
        line = 0;
        break;
      }
      column = uint8_t((column + 1) % 4);
      if (column == 0) line = uint8_t((line + 1) % LINES);
      break;
  }
}

static bool cursor_key(int16_t command) { return command >= CMD_UP && command <= CMD_RIGHT; }

void run_frequency_table() {
  uint8_t &column = g.editors.table_column, &line = g.editors.table_line;
  if (column >= 4 || line >= (column >= 2 ? RIGHT_LINES : LINES)) column = line = 0;
  int selection = stored_step();
  save_layer(BEHIND_LAYER);
  for (;;) {
    const int k = current_entry();
    draw_window(selection);
    char text[FREQUENCY_TEXT_SIZE];
    int result = -1;
    if (step_column(column)) {
      read_key();
    } else {
      format_frequency(ENTRY_FIRST_SLOT + k, 0, text);
      result = line_editor(entry_x(k, FREQUENCY_X), entry_row(k), g.setup.attr[COLOUR_WINDOW],
                           FREQUENCY_WIDTH, INPUT_DECIMAL, text);
    }
    const int16_t command = g.screen.command;
    switch (command) {
      case CMD_ESC:
      case CMD_ALT_TAP: show_layer(BEHIND_LAYER); return;
      case CMD_F2:
      case CMD_SHIFT_F2:
        if (step_column(column) && entry_is_used(k))
          selection = (selection + (command == CMD_F2 ? 1 : STEP_CODES - 1)) % STEP_CODES;
        else
          beep(1);
        break;
      case CMD_ENTER:
        if (step_column(column))
          store_step(k, selection);
        else if (result != -1 && store_typed(k, result, text))
          break;  // refused: the same field again
        advance(column, line);
        selection = stored_step();
        break;
      default:
        if (!cursor_key(command)) break;
        move(command, column, line);
        selection = stored_step();
        break;
    }
  }
}
