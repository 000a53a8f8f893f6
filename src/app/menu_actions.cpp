// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/menu_actions.hpp"

#include "files/file_dialogs.hpp"
#include "app/start_screen.hpp"
#include "core/state.hpp"
#include "print/print.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "setup/exit.hpp"
#include "screen/layer_numbers.hpp"

void about_box() {
  uint8_t attr = g.setup.attr[COLOUR_WINDOW];
  save_layer(LAYER_BOX);
  put_coloured_line(LAYER_BOX, 20, 8, attr, 40, BOX_TOP);
  put_coloured_text(LAYER_BOX, 20, 9, attr, g.frame.about_line);
  for (int i = 0; i < 2; i++) {
    // The start screen's notice, centred between the frame's sides.
    char line[39];
    const char* text = ownership_notice[i];
    while (*text == ' ') text++;
    centre_text(text, line, 38);
    put_coloured_line(LAYER_BOX, 20, 10 + i, attr, 40, BOX_SIDES);
    put_text(LAYER_BOX, 21, 10 + i, line);
  }
  put_coloured_text(LAYER_BOX, 20, 12, attr, "\xBA            Press any key             \xBA");
  put_coloured_line(LAYER_BOX, 20, 13, attr, 40, BOX_BOTTOM);
  draw_shadow(LAYER_BOX, 20, 8, 40, 6);
  put_status_row(LAYER_BOX, "", "");
  show_layer(LAYER_BOX);
  wait_any_key();
  g.screen.command = CMD_ESC;
}

// Save, Print and eXit run like their hot keys: not while a hot-key action runs, and with the
// busy flag and box code set meanwhile.
static void run_like_hot_key(HotKeyBox box, void (*action)()) {
  ScreenState& s = g.screen;
  if (s.hotkey_busy) return;
  s.hotkey_busy = 1;
  s.hotkey_box = box;
  action();
  s.hotkey_box = 0;
  s.hotkey_busy = 0;
}

void save_item() { run_like_hot_key(HOTKEY_BOX_SAVE, file_save); }

void print_item() { run_like_hot_key(HOTKEY_BOX_PRINT, print_edit_data_dialog); }

void exit_item() {
  run_like_hot_key(HOTKEY_BOX_EXIT, [] { exit_confirmation(); });
}

void go_to_dos_item() {
  go_to_dos();
  g.screen.command = CMD_ESC;
}

// General and Keyboard help: the item has set the help context, F1 opens it.
void help_item() {
  g.screen.command = CMD_F1;
  run_hot_keys();
}
