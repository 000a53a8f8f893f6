// SPDX-License-Identifier: GPL-3.0-or-later
// The Signalling Table editor: each entry's code typed with the tone-code line editor or picked
// from the ST/DST list; the channels that use an entry follow it at once.
#include "editors/signalling_table.hpp"

#include <cstring>

#include "editors/channel_table.hpp"
#include "editors/signalling_window.hpp"
#include "core/state.hpp"
#include "model/layout.hpp"
#include "editors/pick_list.hpp"
#include "model/tone.hpp"
#include "screen/boxes.hpp"
#include "screen/help_context.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "screen/layer_numbers.hpp"

constexpr int BEHIND_LAYER = LAYER_EDITOR, WINDOW_LAYER = LAYER_EDITOR + 1;
constexpr int VALUE_WIDTH = 5;

static uint8_t* entry_code(int n) { return g.model.edit + signalling_offset(n - 1); }

// Parses text into entry number n (1..38); a malformed text leaves the entry as it was.
static void store_signalling_entry(int n, char* text) {
  uint16_t code = load_word(entry_code(n));
  if (parse_tone_code(text, &code) == 0) store_word(entry_code(n), code);
}

// Every slot 0..31 whose decode or encode signalling number is n takes entry n's code for it;
// the rows of the channels among them are drawn again in the main screen (layer 0).
static void update_channels_for_entry(int n) {
  uint8_t* e = g.model.edit;
  const uint16_t code = load_word(entry_code(n));
  for (int s = 0; s < SLOT_COUNT; s++) {
    bool used = false;
    if (e[DECODE_NUMBER + s] == n) {
      store_word(e + slot_offset(s) + CH_DECODE, code);
      used = true;
    }
    if (e[ENCODE_NUMBER + s] == n) {
      store_word(e + slot_offset(s) + CH_ENCODE, code);
      used = true;
    }
    if (used && s < CHANNEL_COUNT) draw_row_of_channel(0, s);
  }
}

// The whole window over the screen behind it, with the cursor on entry index i.
static void draw_window(int i) {
  save_layer(WINDOW_LAYER);
  copy_layer(WINDOW_LAYER, BEHIND_LAYER);
  draw_signalling_window(WINDOW_LAYER, i);
  show_layer(WINDOW_LAYER);
}

// Entry index old as it is stored now, in the windows color, and the cursor on entry index i.
static void move_cursor(int old, int i) {
  char text[TONE_TEXT_SIZE];
  signalling_text(old + 1, text);
  save_layer(WINDOW_LAYER);
  put_field_text(WINDOW_LAYER, signalling_value_x(old), signalling_row(old), VALUE_WIDTH, text);
  move_signalling_cursor(WINDOW_LAYER, old, i);
  show_layer(WINDOW_LAYER);
}

// Blanks in the second to fifth place: a text no code has (a leading blank is accepted).
static bool inner_blank(const char* text) {
  for (int i = 1; i < VALUE_WIDTH && text[i]; i++)
    if (text[i] == ' ') return true;
  return false;
}

void run_signalling_table() {
  uint8_t& i = g.editors.signalling_cursor;
  if (i >= SIGNALLING_COUNT) i = 0;
  g.screen.menu_path = PATH_EDIT;
  save_layer(BEHIND_LAYER);
  draw_window(i);
  for (;;) {
    const int n = i + 1, old = i;
    char text[TONE_TEXT_SIZE];
    signalling_text(n, text);
    int result = line_editor(signalling_value_x(i), signalling_row(i), g.setup.attr[COLOUR_WINDOW],
                             VALUE_WIDTH, INPUT_TONE, text);
    switch (g.screen.command) {
      case CMD_ESC:
      case CMD_ALT_TAP: show_layer(BEHIND_LAYER); return;
      case CMD_ENTER:
        if (result != -1) {
          if (result == 0 || std::strcmp(text, "     ") == 0) {
            store_word(entry_code(n), TONE_NONE);
          } else if (inner_blank(text)) {
            invalid_data_box();
            wait_any_key();
            draw_window(i);  // the same entry again, as it was
            continue;
          } else {
            store_signalling_entry(n, text);
          }
          update_channels_for_entry(n);
        }
        i = uint8_t(i == SIGNALLING_COUNT - 1 ? 0 : i + 1);
        break;
      case CMD_UP: i = uint8_t(i == 0 ? SIGNALLING_COUNT - 1 : i - 1); break;
      case CMD_DOWN: i = uint8_t(i == SIGNALLING_COUNT - 1 ? 0 : i + 1); break;
      case CMD_LEFT: i = uint8_t(signalling_left(i)); break;
      case CMD_RIGHT: i = uint8_t(signalling_right(i)); break;
      case CMD_F2:
        if (g.screen.key_char == ' ') break;
        save_layer(WINDOW_LAYER);
        set_attrs(WINDOW_LAYER, signalling_value_x(i), signalling_row(i), g.setup.attr[COLOUR_HIGHLIGHT],
                  VALUE_WIDTH);
        show_layer(WINDOW_LAYER);
        pick_tone_code(text);
        if (g.screen.command == CMD_ESC) {
          show_layer(BEHIND_LAYER);
          return;
        }
        store_signalling_entry(n, text);
        update_channels_for_entry(n);
        break;
    }
    move_cursor(old, i);
  }
}
