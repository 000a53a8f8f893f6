// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/menu_actions.hpp"

#include "app/start_screen.hpp"
#include "core/state.hpp"
#include "editors/frequency_table.hpp"
#include "editors/key_assignment.hpp"
#include "editors/model_confirm.hpp"
#include "editors/optional_features.hpp"
#include "editors/signalling_table.hpp"
#include "files/file_dialogs.hpp"
#include "link/memory_map.hpp"
#include "link/transfer.hpp"
#include "print/print.hpp"
#include "screen/keys.hpp"
#include "screen/layer_numbers.hpp"
#include "screen/layers.hpp"
#include "setup/exit.hpp"
#include "setup/setup_dialogs.hpp"
#include "testmode/test_mode.hpp"

// Runs the item chosen in a pull-down: a single switch takes the action code to the dialog, editor
// or radio operation behind it. Save, Print and Exit pass through a wrapper that marks them busy
// in the global screen state. Some actions also leave a key command in that state, which is how
// they tell the code around them what comes next. The About box is drawn here, on its own layer.
static void about_box() {
  uint8_t attr = g.setup.attr[COLOUR_WINDOW];
  save_layer(LAYER_BOX);
  put_coloured_line(LAYER_BOX, 20, 8, attr, 40, BOX_TOP);
  put_coloured_text(LAYER_BOX, 20, 9, attr, g.frame.about_line);
  for (int i = 0; i < 2; i++) {
    // The start screen's notice, centred between the frame's sides.
    char line[39];
    // Leading spaces are skipped because the notice's own indentation would push the centred text
    // off the middle.
    const char* text = ownership_notice[i];
    while (*text == ' ') text++;
    centre_text(text, line, 38);
    // The sides go first, across columns 20 to 59; the 38 characters of text then start at column
    // 21 and leave both sides standing.
    put_coloured_line(LAYER_BOX, 20, 10 + i, attr, 40, BOX_SIDES);
    put_text(LAYER_BOX, 21, 10 + i, line);
  }
  put_coloured_text(LAYER_BOX, 20, 12, attr, "\xBA            Press any key             \xBA");
  put_coloured_line(LAYER_BOX, 20, 13, attr, 40, BOX_BOTTOM);
  draw_shadow(LAYER_BOX, 20, 8, 40, 6);
  put_status_row(LAYER_BOX, "", "");
  show_layer(LAYER_BOX);
  wait_any_key();
  // Whatever key ended the wait, Esc is the command left behind.
  g.screen.command = CMD_ESC;
}

// Save, Print and eXit run like their hot keys: not while a hot-key action runs, and with the
// busy flag and box code set meanwhile.
static void run_like_hot_key(HotKeyBox box, void (*action)()) {
  ScreenState& s = g.screen;
  // A nested run must not start: the end of this function sets both fields to 0 instead of
  // restoring them, so it would clear the outer action's flag too early.
  if (s.hotkey_busy) return;
  s.hotkey_busy = 1;
  s.hotkey_box = box;
  action();
  s.hotkey_box = 0;
  s.hotkey_busy = 0;
}

// There is no default case, so a code without a case does nothing.
void run_menu_action(MenuAction action) {
  switch (action) {
    case ACTION_LOAD: file_load(); break;
    case ACTION_SAVE: run_like_hot_key(HOTKEY_BOX_SAVE, file_save); break;
    case ACTION_SAVE_AS: file_save_as(); break;
    case ACTION_DELETE: file_delete(); break;
    case ACTION_PRINT: run_like_hot_key(HOTKEY_BOX_PRINT, print_edit_data_dialog); break;
    case ACTION_GO_TO_DOS:
      go_to_dos();
      g.screen.command = CMD_ESC;
      break;
    // A lambda without captures converts to the plain function pointer the wrapper takes.
    case ACTION_EXIT: run_like_hot_key(HOTKEY_BOX_EXIT, [] { exit_confirmation(); }); break;
    case ACTION_MODEL_CONFIRM: run_model_confirm(); break;
    case ACTION_KEY_ASSIGNMENT: run_key_assignment(); break;
    case ACTION_OPTIONAL_FEATURE: run_optional_feature(); break;
    case ACTION_FREQUENCY_TABLE: run_frequency_table(); break;
    case ACTION_SIGNALLING_TABLE: run_signalling_table(); break;
    case ACTION_READ: read_from_radio(); break;
    case ACTION_WRITE: write_to_radio(); break;
    case ACTION_TEST_MODE: test_mode(); break;
    case ACTION_MEMORY_MAP: memory_map(); break;
    case ACTION_CLEAR_EEPROM: radio_clear_eeprom(); break;
    case ACTION_PORT: port_dialog(); break;
    case ACTION_DISPLAY_COLOUR: display_colour_dialog(); break;
    case ACTION_HELP_PATH: help_path_dialog(); break;
    case ACTION_HELP:
      // The item has set the help context; F1 opens it.
      g.screen.command = CMD_F1;
      run_hot_keys();
      break;
    case ACTION_ABOUT: about_box(); break;
  }
}
