// SPDX-License-Identifier: GPL-3.0-or-later
// The Model Confirm dialog. Outside the extended edit mode it only shows the model and the
// destination; in it, Space or F2 switches the model and the destination is typed. A change
// clears all data and sets the defaults for the new model and destination, once confirmed.
#include "editors/model_confirm.hpp"

#include <cstdio>
#include <cstring>

#include "editors/channel_table.hpp"
#include "model/model_code.hpp"
#include "core/hooks.hpp"
#include "core/state.hpp"
#include "model/image.hpp"
#include "model/layout.hpp"
#include "model/radio_models.hpp"
#include "screen/boxes.hpp"
#include "screen/help_context.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "screen/layer_numbers.hpp"

constexpr int BEHIND_LAYER = LAYER_PATH_DIALOG, DIALOG_LAYER = LAYER_PATH_DIALOG + 1,
              WARNING_LAYER = LAYER_CHOICE;
constexpr int BOX_X = 21, BOX_Y = 5, BOX_WIDTH = 30, BOX_HEIGHT = 6;
constexpr int VALUE_X = 39, MODEL_Y = 8, DESTINATION_Y = 9;
constexpr int FIELD_MODEL = 0, FIELD_DESTINATION = 1;
// The destination, the fixed byte and the model code: what a change of model puts at stake.
constexpr int KEPT_BYTES = 8;
static_assert(DESTINATION_SECOND + KEPT_BYTES == MODEL_CODE + MODEL_CODE_LENGTH);

static void draw_dialog(bool editable) {
  uint8_t attr = g.setup.attr[COLOUR_WINDOW], highlight = g.setup.attr[COLOUR_HIGHLIGHT];
  int field = g.editors.model_field;
  char name[MODEL_NAME_SIZE], destination[DESTINATION_TEXT_SIZE];
  model_name(name);
  destination_text(destination);
  save_layer(DIALOG_LAYER);
  copy_layer(DIALOG_LAYER, BEHIND_LAYER);
  draw_box(DIALOG_LAYER, BOX_X, BOX_Y, BOX_WIDTH, BOX_HEIGHT, attr);
  put_text(DIALOG_LAYER, BOX_X, 6, "\xBA        Model Confirm       \xBA");
  put_line(DIALOG_LAYER, BOX_X, 7, BOX_WIDTH, BOX_TEE);
  put_text(DIALOG_LAYER, BOX_X, MODEL_Y, "\xBA  Model Type  : [       ]   \xBA");
  put_text(DIALOG_LAYER, BOX_X, DESTINATION_Y, "\xBA  Destination : [  ]        \xBA");
  put_text(DIALOG_LAYER, VALUE_X, MODEL_Y, name);
  put_text(DIALOG_LAYER, VALUE_X, DESTINATION_Y, destination);
  draw_shadow(DIALOG_LAYER, BOX_X, BOX_Y, BOX_WIDTH, BOX_HEIGHT);
  if (!editable) {
    put_status_row(DIALOG_LAYER, "Alt:Abort  Esc:Main", "");
  } else if (field == FIELD_MODEL) {
    set_attrs(DIALOG_LAYER, 24, MODEL_Y, highlight, 10);
    set_attrs(DIALOG_LAYER, 38, MODEL_Y, highlight, 9);
    put_status_row(DIALOG_LAYER, "\x18,\x19:Move  Space,F2:Select  Alt:Abort  Esc:Main", "Space,F2:Select  ");
  } else {
    set_attrs(DIALOG_LAYER, 24, DESTINATION_Y, highlight, 11);
    put_status_row(DIALOG_LAYER, "\x18,\x19:Move  Enter:Input  Alt:Abort  Esc:Main", "");
  }
  show_layer(DIALOG_LAYER);
}

// The main screen in layer 0 after all data was cleared: frame, heading, every row, and the
// cursor's number cell back in the display back color.
static void redraw_main_screen() {
  draw_channel_frame(0);
  draw_heading(0);
  draw_channel_rows(0, 0);
  for (int c = 0; c < CHANNEL_COUNT; c++)
    set_attrs(0, CHANNEL_NUMBER_X, CHANNEL_ROW_Y + c, g.setup.attr[COLOUR_BACK], CHANNEL_NUMBER_WIDTH);
}

// The new model and destination with all else cleared and the defaults set for them.
static void clear_for_new_model() {
  uint8_t kept[KEPT_BYTES];
  std::memcpy(kept, g.model.edit + DESTINATION_SECOND, KEPT_BYTES);
  clear_image();
  std::memcpy(g.model.edit + DESTINATION_SECOND, kept, KEPT_BYTES);
  std::snprintf(g.frame.data_file, sizeof g.frame.data_file, "%s", DEFAULT_DATA_FILE);
  set_defaults(true);
}

void run_model_confirm() {
  EditorState& s = g.editors;
  uint8_t* e = g.model.edit;
  const bool editable = g.frame.fmake_mode;
  g.screen.menu_path = PATH_MODEL;
  uint8_t saved[KEPT_BYTES];
  std::memcpy(saved, e + DESTINATION_SECOND, KEPT_BYTES);
  const int saved_index = model_index();
  g.model.new_data = 0;
  save_layer(BEHIND_LAYER);
  for (;;) {
    e[FIXED_F0] = 0xF0;
    g.screen.help_topic = s.model_field == FIELD_MODEL ? TOPIC_MODEL_TYPE : TOPIC_DESTINATION;
    draw_dialog(editable);
    int result = -1;
    char text[DESTINATION_TEXT_SIZE];
    if (editable && s.model_field == FIELD_DESTINATION) {
      destination_text(text);
      g.screen.f2_leave = 1;
      result = line_editor(VALUE_X, DESTINATION_Y, g.setup.attr[COLOUR_WINDOW], 2, INPUT_CODE, text);
      g.screen.f2_leave = 0;
    } else {
      read_key();
    }
    switch (g.screen.command) {
      case CMD_F2:
      case CMD_SHIFT_F2:
        // The next model of the table; after the last one, or from a code of none, the first.
        if (editable && s.model_field == FIELD_MODEL)
          set_model(model_index() + 1 < RADIO_MODEL_COUNT ? model_index() + 1 : 0);
        continue;
      case CMD_ENTER:
        if (editable && s.model_field == FIELD_DESTINATION && result != -1) store_destination(text);
        [[fallthrough]];
      case CMD_UP:
      case CMD_DOWN:
        s.model_field = uint8_t(s.model_field == FIELD_MODEL ? FIELD_DESTINATION : FIELD_MODEL);
        continue;
      case CMD_ESC:
      case CMD_ALT_TAP:
        if (editable && !destination_valid() && !g.frame.exit_flag) continue;
        break;
      default: continue;
    }
    // Leaving: nothing to confirm while model and destination are as they were.
    if (model_index() == saved_index && std::memcmp(e + DESTINATION_SECOND, saved, 2) == 0) {
      draw_heading(0);
      show_layer(BEHIND_LAYER);
      return;
    }
    beep(2);
    if (!ok_cancel(WARNING_LAYER, g.setup.attr[COLOUR_MESSAGE], "Warning !!", "All data will be cleared.",
                   0)) {
      std::memcpy(e + DESTINATION_SECOND, saved, KEPT_BYTES);
      if (!g.frame.exit_flag) continue;
      // The exit was confirmed inside the question: the dialog unwinds with the data as it was.
      draw_heading(0);
      show_layer(BEHIND_LAYER);
      return;
    }
    clear_for_new_model();
    show_layer(BEHIND_LAYER);
    s.channel = 0;
    redraw_main_screen();
    g.screen.command = CMD_ESC;
    g.model.new_data = 1;
    return;
  }
}
