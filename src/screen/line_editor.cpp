// SPDX-License-Identifier: GPL-3.0-or-later
// The line editor: the one-line input field of every dialog that takes typed text.
#include <cstring>

#include "core/hooks.hpp"
#include "core/state.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "screen/help_context.hpp"
#include "screen/layer_numbers.hpp"

// Edits a text in place in the caller's buffer and leaves the last key in the screen state for the
// caller to act on. line_editor() shows the field and waits for one key, which decides whether to
// leave, to edit the present text or to begin an empty one; the editing loop then handles that
// same key as its first input. starts_text() judges the opening key and may_store() the characters
// to be stored. Each draw_field() must be followed by show_layer(), because the layer has to be
// free before it is saved again.
constexpr int EDIT_LAYER = LAYER_LINE_EDITOR;
constexpr int MAX_WIDTH = 39;

static bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }
static bool is_letter(uint8_t c) { return c >= 'A' && c <= 'Z'; }

static bool file_name_char(uint8_t c) {
  // The test of c is needed because strchr finds the terminating NUL too and would accept 0.
  return is_letter(c) || (c >= 'a' && c <= 'z') || is_digit(c) || (c && strchr("!#$%&'()-@^_{}~", c));
}

// The first-key test: characters that start a new text (in type 5 an edit of the present one).
static bool starts_text(int type, uint8_t c) {
  switch (type) {
    // A '.' opens the field emptied but is not stored, as may_store() refuses it for this type.
    case INPUT_NUMBER: return is_digit(c) || c == ' ' || c == '.';
    case INPUT_DECIMAL: return is_digit(c) || c == ' ';
    case INPUT_CODE: return is_digit(c) || c == ' ' || is_letter(c);
    case INPUT_FILENAME: return file_name_char(c);
    case INPUT_PATH: return c >= 0x20 && c < 0x7F;
    case INPUT_TONE: return (c >= '1' && c <= '9') || c == 'D' || c == ' ';
  }
  return false;
}

// Whether character c may be stored at position pos of text. A '.' also erases what follows.
static bool may_store(int type, const char* text, int pos, uint8_t c) {
  switch (type) {
    case INPUT_NUMBER: return is_digit(c) || c == ' ';
    case INPUT_DECIMAL: return is_digit(c) || c == ' ' || (c == '.' && pos > 0);
    case INPUT_TONE:
      if (c == ' ') return true;
      if (c == 'D') return pos == 0;
      if (text[0] == 'D') {
        // A digital code: D, three octal digits, N or I.
        if (pos >= 1 && pos <= 3) return c >= '0' && c <= '7';
        // D023N passes: D at 0, octal digits at 1 to 3, N at 4. An 8 or 9 after the D is refused.
        return pos == 4 && (c == 'N' || c == 'I');
      }
      return is_digit(c) || (c == '.' && pos > 0);
    default: return starts_text(type, c);
  }
}

struct Field {
  int x, y, width;
  uint8_t view;  // the caller's background with the highlight colour's as foreground
};

// Saves layer 6 and draws into it the text, then blanks to the end of the field in the view colour.
static void draw_field(const Field& f, const char* text, int len, uint8_t text_attr) {
  char cells[MAX_WIDTH + 1];
  // The layer is still held on return, so the caller can add to it before showing it. len must not
  // exceed f.width, nor f.width MAX_WIDTH, or cells overflows.
  save_layer(EDIT_LAYER);
  memset(cells, ' ', size_t(f.width));
  cells[f.width] = 0;
  put_coloured_text(EDIT_LAYER, f.x, f.y, f.view, cells);
  memcpy(cells, text, size_t(len));
  cells[len] = 0;
  put_coloured_text(EDIT_LAYER, f.x, f.y, text_attr, cells);
}

// text needs room for width + 1 bytes, with width cut to 39 at most. A result of -1 means the
// first key did not open the field and the text is unchanged.
int line_editor(int x, int y, uint8_t attr, int width, int type, char* text) {
  ScreenState& s = g.screen;
  if (width > MAX_WIDTH) width = MAX_WIDTH;
  if (width < 0) width = 0;
  int len = int(strnlen(text, size_t(width)));
  const int initial = len;
  // With attr 0x7F and a highlight of 0x5F the view colour is 0x75.
  Field f{x, y, width, uint8_t((attr & 0xF0) | (g.setup.attr[COLOUR_HIGHLIGHT] >> 4))};
  const uint8_t input = g.setup.attr[COLOUR_INPUT];

  set_cursor_position(x, y);
  draw_field(f, text, len, f.view);
  show_layer(EDIT_LAYER);
  block_cursor();
  read_key();
  hide_cursor();

  int16_t cmd = s.command;
  if ((cmd == CMD_F2 && (s.menu_path == PATH_TEST_MODE || s.menu_path == PATH_PROGRAM)) ||
      (s.f2_leave && (cmd == CMD_F2 || cmd == CMD_SHIFT_F2)))
    return 0;
  bool accepted = starts_text(type, s.key_char);
  // These keys keep the present text. Another accepted key empties it first: typing 5 in a number
  // field that holds 123 leaves 5.
  bool edit = cmd == CMD_INS || cmd == CMD_DEL || cmd == CMD_CTRL_F1 ||
              (type == INPUT_PATH && (cmd == CMD_RIGHT || accepted));
  if (!edit && !accepted) return -1;

  char kept[MAX_WIDTH + 1];
  strncpy(kept, text, MAX_WIDTH);
  kept[MAX_WIDTH] = 0;
  // The buffer holds exactly the field's text from here on.
  if (!edit) len = 0;
  memset(text + len, 0, size_t(width - len + 1));
  draw_field(f, text, len, input);
  redraw_status_row(EDIT_LAYER);
  show_layer(EDIT_LAYER);
  block_cursor();
  int pos = 0;
  bool insert = false;

  for (;;) {
    cmd = s.command;
    uint8_t c = s.key_char;
    if (type == INPUT_PATH && cmd == CMD_ALT_TAP) cmd = s.command = CMD_NONE;
    if (cmd == CMD_ESC || cmd == CMD_ALT_TAP || cmd == CMD_CTRL_F10 || cmd == CMD_ENTER) {
      int result = len;
      // The buffer was edited in place, so only Ctrl-F10 brings the old text back; Esc keeps the
      // changes.
      if (cmd == CMD_CTRL_F10) {
        strcpy(text, kept);
        result = initial;
      }
      if (type == INPUT_FILENAME || type == INPUT_PATH) {
        // Measured again, because len still counts the edited text after Ctrl-F10 has restored the
        // old one.
        draw_field(f, text, int(strnlen(text, size_t(width))), f.view);
        show_layer(EDIT_LAYER);
      }
      return result;
    }
    if ((cmd == CMD_F9 && type == INPUT_FILENAME) || (cmd == CMD_F2 && c != ' ' && type == INPUT_TONE))
      return pos;

    if (cmd == CMD_LEFT) {
      if (pos > 0) pos--;
      insert = false;
    } else if (cmd == CMD_RIGHT) {
      if (pos < len) pos++;
      insert = false;
    } else if (cmd == CMD_DEL && pos < len) {
      // The bytes up to text[width] move along, so the NUL follows the text.
      memmove(text + pos, text + pos + 1, size_t(width - pos));
      text[width] = 0;
      len--;
      insert = false;
    } else if (c == '\b' && pos > 0) {
      memmove(text + pos - 1, text + pos, size_t(width - pos + 1));
      text[width] = 0;
      pos--;
      len--;
      insert = false;
    } else if (cmd == CMD_INS) {
      insert = !insert;
    }

    bool gap = false;
    if (insert) {
      // Inserting needs a character to push right and a free place at the end. Otherwise the mode
      // is switched off and the key dropped.
      if (pos >= len || len == width) {
        beep(1);
        insert = false;
        read_key();
        continue;
      }
      // The gap is opened before the character is judged. In 1345 at pos 1 a 2 gives 12345; a key
      // that stores nothing has its gap closed again below.
      memmove(text + pos + 1, text + pos, size_t(width - pos));
      len++;
      gap = true;
    }
    bool stored = false;
    if (pos < width && c && may_store(type, text, pos, c)) {
      text[pos++] = char(c);
      stored = true;
      if (c == '.' && (type == INPUT_DECIMAL || type == INPUT_TONE)) {
        memset(text + pos, 0, size_t(width - pos + 1));
        len = pos;
      }
    }
    if (gap && !stored) {
      memmove(text + pos, text + pos + 1, size_t(width - pos));
      text[width] = 0;
      len--;
    }
    // Overwriting inside the text keeps its length; storing at the end makes it grow.
    if (pos > len) len = pos;

    draw_field(f, text, len, input);
    show_layer(EDIT_LAYER);
    // Set after show_layer(), which hides the cursor. The block cursor marks overwriting, the
    // restored one inserting.
    set_cursor_position(x + pos, y);
    if (insert && len == width) {
      insert = false;
      block_cursor();
      beep(1);
    } else if (insert) {
      restore_cursor();
    } else {
      block_cursor();
    }
    read_key();
  }
}
