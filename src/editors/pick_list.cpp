// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/pick_list.hpp"

#include <cstdio>
#include <cstring>

#include "core/state.hpp"
#include "model/tone.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "screen/layer_numbers.hpp"

namespace {

// Shows a three-column table of tone codes and hands back the text of the chosen cell. The
// position is kept in the global editor state as the first visible row, a line within the view and
// a column; first row plus line gives the table row. For a move, the key loop takes the highlight
// off, updates the position, scrolls in one new row or redraws the body, and highlights again.
// Both ways out restore the screen behind and the caller's status texts.
constexpr int BEHIND_LAYER = LAYER_PICK;    // the screen behind the window
constexpr int PICK_LAYER = LAYER_PICK + 1;  // the window's redraws
constexpr int WINDOW_X = 59, WINDOW_Y = 4, WINDOW_WIDTH = 19, WINDOW_HEIGHT = 14;
// Three cells of 5 characters and two column lines make the width of 17.
constexpr int BODY_X = 60, BODY_Y = 7, BODY_WIDTH = 17;
constexpr int LINES = 10;
constexpr int LAST_TOP = PICK_ROWS - LINES;  // 73: the last row shows on the last line
constexpr int CELL_WIDTH = 5;
constexpr int cell_x[PICK_COLUMNS] = {60, 66, 72};

const char* const STATUS_TEXT = "Arrows,Space,F2:Move  Enter:Select  Alt:Abort  Esc:Main";
const char* const STATUS_SHIFT_TEXT = "Space,F2:Move";

// The three cells of a row with the column lines between them.
void row_text(int row, char* line) {
  // line must hold BODY_WIDTH + 1 = 18 bytes, the full row and its NUL.
  std::snprintf(line, BODY_WIDTH + 1, "%s\xB3%s\xB3%s", pick_cell(row, 0), pick_cell(row, 1),
                pick_cell(row, 2));
}

void draw_frame() {
  uint8_t attr = g.setup.attr[COLOUR_WINDOW];
  put_coloured_line(PICK_LAYER, WINDOW_X, WINDOW_Y, attr, WINDOW_WIDTH, BOX_TOP);
  put_coloured_text(PICK_LAYER, WINDOW_X, WINDOW_Y + 1, attr, "\xBA      ST/DST     \xBA");
  put_coloured_text(PICK_LAYER, WINDOW_X, WINDOW_Y + 2, attr,
                    "\xC7\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xB6");
  for (int i = 0; i < LINES; i++)
    put_coloured_text(PICK_LAYER, WINDOW_X, BODY_Y + i, attr, "\xBA     \xB3     \xB3     \xBA");
  put_coloured_text(PICK_LAYER, WINDOW_X, BODY_Y + LINES, attr,
                    "\xC8\xCD\xCD\xCD\xCD\xCD\xCF\xCD\xCD\xCD\xCD\xCD\xCF\xCD\xCD\xCD\xCD\xCD\xBC");
  draw_shadow(PICK_LAYER, WINDOW_X, WINDOW_Y, WINDOW_WIDTH, WINDOW_HEIGHT);
}

void draw_body() {
  char line[BODY_WIDTH + 1];
  for (int i = 0; i < LINES; i++) {
    // move_cursor keeps pick_top at 73 or below, so the last row asked for is 73 + 9 = 82, the end
    // of the table.
    row_text(g.editors.pick_top + i, line);
    put_coloured_text(PICK_LAYER, BODY_X, BODY_Y + i, g.setup.attr[COLOUR_WINDOW], line);
  }
}

// Works on the current position, so the old cell must be set back before move_cursor changes that
// position.
void colour_cursor(uint8_t attr) {
  set_attrs(PICK_LAYER, cell_x[g.editors.pick_column], BODY_Y + g.editors.pick_line, attr, CELL_WIDTH);
}

// Moves the cursor by the key. Result: 1 or -1 when the view scrolled that way by one row,
// 0 for any other move.
int move_cursor(int16_t command) {
  EditorState& e = g.editors;
  switch (command) {
    case CMD_UP:
    case CMD_SHIFT_F2:
      // The cursor moves within the view first; the view scrolls only from its top line, and on
      // the very first row nothing changes.
      if (e.pick_line > 0) {
        e.pick_line--;
      } else if (e.pick_top > 0) {
        e.pick_top--;
        return -1;
      }
      break;
    case CMD_DOWN:
    case CMD_F2:
      if (e.pick_line < LINES - 1) {
        e.pick_line++;
      } else if (e.pick_top < LAST_TOP) {
        e.pick_top++;
        return 1;
      }
      break;
    // Adding PICK_COLUMNS - 1 avoids a negative sum: column 0 goes to column 2 on the same row.
    case CMD_LEFT: e.pick_column = uint8_t((e.pick_column + PICK_COLUMNS - 1) % PICK_COLUMNS); break;
    case CMD_RIGHT: e.pick_column = uint8_t((e.pick_column + 1) % PICK_COLUMNS); break;
    case CMD_PGDN:
    case CMD_F7:
      // Stops at the last full view: a top of 60 goes to 70, and 70 goes to 73 instead of 80.
      e.pick_top = uint8_t(e.pick_top + LINES < LAST_TOP ? e.pick_top + LINES : LAST_TOP);
      e.pick_line = 0;
      break;
    case CMD_PGUP:
    case CMD_F8:
      // Compared before subtracting, because the top is stored as a byte: 4 goes to 0, where 4 -
      // 10 would wrap to 250.
      e.pick_top = uint8_t(e.pick_top > LINES ? e.pick_top - LINES : 0);
      e.pick_line = 0;
      break;
    case CMD_HOME:
      e.pick_top = 0;
      e.pick_line = 0;
      break;
    case CMD_END:
      e.pick_top = LAST_TOP;
      e.pick_line = LINES - 1;
      break;
  }
  return 0;
}

// Must name the same commands as move_cursor: one missing here never reaches it, and one added
// only here would just cause a redraw.
bool is_move(int16_t command) {
  switch (command) {
    case CMD_UP:
    case CMD_SHIFT_F2:
    case CMD_DOWN:
    case CMD_F2:
    case CMD_LEFT:
    case CMD_RIGHT:
    case CMD_PGDN:
    case CMD_F7:
    case CMD_PGUP:
    case CMD_F8:
    case CMD_HOME:
    case CMD_END: return true;
  }
  return false;
}

}  // namespace

int pick_tone_code(char* text) {
  EditorState& e = g.editors;
  // The caller's status row texts, put back when the window closes.
  char status[2][sizeof g.screen.status_text];
  // Both texts are copied at the size of status_text, so status_shift_text must be at least as
  // long.
  std::memcpy(status[0], g.screen.status_text, sizeof status[0]);
  std::memcpy(status[1], g.screen.status_shift_text, sizeof status[1]);

  e.pick_column = 0;
  e.pick_top = 0;
  e.pick_line = 0;
  save_layer(BEHIND_LAYER);
  save_layer(PICK_LAYER);
  draw_frame();
  draw_body();
  colour_cursor(g.setup.attr[COLOUR_HIGHLIGHT]);
  put_status_row(PICK_LAYER, STATUS_TEXT, STATUS_SHIFT_TEXT);
  show_layer(PICK_LAYER);

  int result;
  for (;;) {
    read_key();
    int16_t command = g.screen.command;
    if (command == CMD_ENTER) {
      std::snprintf(text, TONE_TEXT_SIZE, "%s", pick_cell(e.pick_top + e.pick_line, e.pick_column));
      result = 0;
      break;
    }
    if (command == CMD_ESC || command == CMD_ALT_TAP) {
      result = 1;
      break;
    }
    // Shift redraws only the status row. It is not a move, so the check below then goes on to the
    // next key.
    if (command == CMD_SHIFT) {
      save_layer(PICK_LAYER);
      redraw_status_row(PICK_LAYER);
      show_layer(PICK_LAYER);
    }
    if (!is_move(command)) continue;
    save_layer(PICK_LAYER);
    // Done before the position changes and before any scrolling; afterwards colour_cursor would no
    // longer reach the old cell.
    colour_cursor(g.setup.attr[COLOUR_WINDOW]);
    char line[BODY_WIDTH + 1];
    switch (move_cursor(command)) {
      case 1:
        // pick_top has already moved, so the row entering at the bottom is the new top plus 9:
        // when the top goes from 0 to 1, that is row 10.
        row_text(e.pick_top + LINES - 1, line);
        scroll_up_line(PICK_LAYER, BODY_X, BODY_Y, BODY_X + BODY_WIDTH - 1, BODY_Y + LINES - 1, line);
        break;
      case -1:
        // In this direction the entering row is the new top itself.
        row_text(e.pick_top, line);
        scroll_down_line(PICK_LAYER, BODY_X, BODY_Y, BODY_X + BODY_WIDTH - 1, BODY_Y + LINES - 1, line);
        break;
      default: draw_body();
    }
    colour_cursor(g.setup.attr[COLOUR_HIGHLIGHT]);
    show_layer(PICK_LAYER);
  }
  show_layer(BEHIND_LAYER);
  std::memcpy(g.screen.status_text, status[0], sizeof status[0]);
  std::memcpy(g.screen.status_shift_text, status[1], sizeof status[1]);
  return result;
}
