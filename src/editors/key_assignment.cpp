// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/key_assignment.hpp"

#include <cstdio>

#include "core/state.hpp"
#include "model/layout.hpp"
#include "screen/help_context.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "screen/layer_numbers.hpp"

// Shows a dialog with one field that steps a byte of the edit data through four settings. Each
// pass draws the dialog from that byte, reads a key and changes the byte in place, so there is no
// confirm step and leaving by Esc or Alt keeps the last choice.
constexpr int BEHIND_LAYER = LAYER_EDITOR, DIALOG_LAYER = LAYER_EDITOR + 1;
constexpr int BOX_X = 15, BOX_Y = 7, BOX_WIDTH = 36, BOX_HEIGHT = 5;
constexpr int MONI_FUNCTIONS = 4;

void moni_key_text(char* text) {
  static const char* const texts[MONI_FUNCTIONS] = {"Off              ", "Monitor Momentary",
                                                    "Monitor Lock     ", "SQ Off Momentary "};
  uint8_t& value = g.model.edit[MONI_KEY];
  if (value == ERASED) value = 0;
  // The range test keeps a stored value such as 9 from indexing past the four texts.
  std::snprintf(text, MONI_KEY_TEXT_SIZE, "%s", value < MONI_FUNCTIONS ? texts[value] : "");
}

static void draw_dialog() {
  uint8_t attr = g.setup.attr[COLOUR_WINDOW], highlight = g.setup.attr[COLOUR_HIGHLIGHT];
  char text[MONI_KEY_TEXT_SIZE];
  moni_key_text(text);
  save_layer(DIALOG_LAYER);
  copy_layer(DIALOG_LAYER, BEHIND_LAYER);
  draw_box(DIALOG_LAYER, BOX_X, BOX_Y, BOX_WIDTH, BOX_HEIGHT, attr);
  put_text(DIALOG_LAYER, BOX_X, 8, "\xBA          Key Assignment          \xBA");
  put_line(DIALOG_LAYER, BOX_X, 9, BOX_WIDTH, BOX_TEE);
  put_text(DIALOG_LAYER, BOX_X, 10, "\xBA  Moni key  : [                 ] \xBA");
  put_text(DIALOG_LAYER, 31, 10, text);
  set_attrs(DIALOG_LAYER, 18, 10, highlight, 8);
  set_attrs(DIALOG_LAYER, 30, 10, highlight, 19);
  draw_shadow(DIALOG_LAYER, BOX_X, BOX_Y, BOX_WIDTH, BOX_HEIGHT);
  put_status_row(DIALOG_LAYER, "Space,F2:Select  Alt:Abort  Esc:Main", "Space,F2:Select");
  show_layer(DIALOG_LAYER);
}

void run_key_assignment() {
  g.screen.menu_path = PATH_EDIT;
  // Saved once before the loop, this layer is both the backdrop for every redraw and the screen
  // that comes back on leaving.
  save_layer(BEHIND_LAYER);
  for (;;) {
    g.screen.help_topic = TOPIC_MONI_KEY;
    draw_dialog();
    read_key();
    uint8_t& value = g.model.edit[MONI_KEY];
    switch (g.screen.command) {
      // Drawing has already turned an erased 0xFF into 0, so the first press gives 1. From 0xFF
      // itself it would give 256 % 4 = 0.
      case CMD_F2: value = uint8_t((value + 1) % MONI_FUNCTIONS); break;
      // Adding 3 steps back by one without going negative: 0 becomes 3, and 2 becomes 5 % 4 = 1.
      case CMD_SHIFT_F2: value = uint8_t((value + MONI_FUNCTIONS - 1) % MONI_FUNCTIONS); break;
      case CMD_ESC:
      case CMD_ALT_TAP: show_layer(BEHIND_LAYER); return;
    }
  }
}
