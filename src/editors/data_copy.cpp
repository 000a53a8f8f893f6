// SPDX-License-Identifier: GPL-3.0-or-later
// The Data Copy dialog: copies the current channel to the channel numbers the user names.
#include <cstdio>
#include <cstdlib>

#include "editors/channel_edit.hpp"
#include "editors/channel_table.hpp"
#include "core/hooks.hpp"
#include "core/state.hpp"
#include "model/layout.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "screen/layer_numbers.hpp"

constexpr int BEHIND_LAYER = LAYER_DATA_COPY, DIALOG_LAYER = LAYER_DATA_COPY + 1;
constexpr int BOX_X = 40, BOX_Y = 8, BOX_WIDTH = 25, BOX_HEIGHT = 5;
constexpr int SOURCE_X = 45, DEST_X = 59, NUMBERS_Y = 11;

// The dialog over the screen behind it (which holds the channel rows as they are now).
static void draw_dialog(int source, const char* dest) {
  uint8_t attr = g.setup.attr[COLOUR_WINDOW];
  char text[4];
  save_layer(DIALOG_LAYER);
  copy_layer(DIALOG_LAYER, BEHIND_LAYER);
  draw_box(DIALOG_LAYER, BOX_X, BOX_Y, BOX_WIDTH, BOX_HEIGHT, attr);
  put_text(DIALOG_LAYER, BOX_X, 9, "\xBA       Data Copy       \xBA");
  put_line(DIALOG_LAYER, BOX_X, 10, BOX_WIDTH, BOX_TEE);
  put_text(DIALOG_LAYER, BOX_X, NUMBERS_Y, "\xBA  No    ----> No [  ]  \xBA");
  snprintf(text, sizeof text, "%2d", source);
  put_text(DIALOG_LAYER, SOURCE_X, NUMBERS_Y, text);
  put_text(DIALOG_LAYER, DEST_X, NUMBERS_Y, dest);
  draw_shadow(DIALOG_LAYER, BOX_X, BOX_Y, BOX_WIDTH, BOX_HEIGHT);
  put_status_row(DIALOG_LAYER, "Space,F2:Up  Enter:Input  Alt:Abort  Esc:Main", "Space,F2:Down");
  show_layer(DIALOG_LAYER);
}

void run_data_copy() {
  const int source = g.editors.channel + 1;
  int dest = source;    // the destination shown, always 1..15
  int copied = source;  // where plain Enter would copy again: nothing to do there
  char text[4];
  save_layer(BEHIND_LAYER);
  for (;;) {
    snprintf(text, sizeof text, "%2d", dest);
    draw_dialog(source, text);
    g.screen.f2_leave = 1;
    int result = line_editor(DEST_X, NUMBERS_Y, g.setup.attr[COLOUR_WINDOW], 2, INPUT_NUMBER, text);
    g.screen.f2_leave = 0;
    int16_t command = g.screen.command;
    int typed = atoi(text);
    if (typed < 1 || typed > CHANNEL_COUNT) {
      // Not a channel number: the last one comes back, and Enter copies nothing.
      beep(1);
      if (command == CMD_ENTER) continue;
    } else {
      dest = typed;
    }
    switch (command) {
      case CMD_F2: dest = dest == CHANNEL_COUNT ? 1 : dest + 1; break;
      case CMD_SHIFT_F2: dest = dest == 1 ? CHANNEL_COUNT : dest - 1; break;
      case CMD_ESC:
      case CMD_ALT_TAP: show_layer(BEHIND_LAYER); return;
      case CMD_ENTER:
        if (result == -1 && dest == copied) break;
        copy_channel(source - 1, dest - 1);
        copied = dest;
        draw_channel_rows(BEHIND_LAYER, 0);
        break;
    }
  }
}
