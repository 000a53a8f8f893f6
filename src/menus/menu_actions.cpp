/*
 * Carries out the item chosen in a pull-down: run_menu_item picks the menu's own function, which
 * switches on the item's index. Results go back through g.screen.command, where CMD_ESC makes the
 * pull-down loop close; an index without a case changes nothing. Some actions pass through
 * run_like_hot_key, which shares its busy flag with the hot keys, and help items are turned into
 * an F1 key press.
 */
#include "menus/menu_actions.hpp"

#include "editors/frequency_table.hpp"
#include "editors/key_assignment.hpp"
#include "editors/model_confirm.hpp"
#include "editors/optional_features.hpp"
#include "editors/signalling_table.hpp"
#include "files/file_dialogs.hpp"
#include "frame/start_screen.hpp"
#include "frame/state.hpp"
#include "link/protocol.hpp"
#include "menus/pulldowns.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "setup/exit.hpp"

void about_box() {
  uint8_t attr = g.setup.attr[COLOUR_WINDOW];
  save_layer(5);
  put_coloured_line(5, 20, 8, attr, 40, BOX_TOP);
  put_coloured_text(5, 20, 9, attr, g.frame.about_line);
  for (int i = 0; i < 2; i++) {
    // The start screen's notice, centred between the frame's sides.
    char line[39];
    const char* text = ownership_notice[i];
    while (*text == ' ') text++;
    // 38 columns are the box's 40 less its two sides; the buffer has one more for the terminator.
    centre_text(text, line, 38);
    put_coloured_line(5, 20, 10 + i, attr, 40, BOX_SIDES);
    put_text(5, 21, 10 + i, line);
  }
  put_coloured_text(5, 20, 12, attr, "\xBA            Press any key             \xBA");
  put_coloured_line(5, 20, 13, attr, 40, BOX_BOTTOM);
  draw_shadow(5, 20, 8, 40, 6);
  put_status_row(5, "", "");
  show_layer(5);
  wait_any_key();
  // Replaces the code of whichever key ended the wait, so that the pull-down closes too.
  g.screen.command = CMD_ESC;
}

// Save, Print and eXit run like their hot keys: not while a hot-key action runs, and with the
// busy flag and box code set meanwhile.
static void run_like_hot_key(int box, void (*action)()) {
  ScreenState& s = g.screen;
  // When busy, the action is skipped and the command code stays as it was.
  if (s.hotkey_busy) return;
  s.hotkey_busy = 1;
  s.hotkey_box = uint8_t(box);
  // The action has to return here normally, or the busy flag would stay set and block later calls.
  action();
  s.hotkey_box = 0;
  s.hotkey_busy = 0;
}

static void file_item(int i) {
  switch (i) {
    case 0: file_load(); break;
    case 1: run_like_hot_key(4, file_save); break;
    case 2: file_save_as(); break;
    case 3: file_delete(); break;
    case 5:
      go_to_dos();
      g.screen.command = CMD_ESC;
      break;
    case 6: run_like_hot_key(3, [] { exit_confirmation(); }); break;
  }
}

static void edit_item(int i) {
  switch (i) {
    case 0: run_key_assignment(); break;
    case 1: run_optional_feature(); break;
    case 2: run_frequency_table(); break;
    case 3: run_signalling_table(); break;
  }
}

static void program_item(int i) {
  switch (i) {
    case 0: read_from_radio(); break;
    case 1: write_to_radio(); break;
    case 4: radio_clear_eeprom(); break;
  }
}

// Item 2 is the about box. For another item the index itself becomes the help topic, replacing the
// one set while the item was highlighted, and both fields must be set before run_hot_keys acts on
// them.
static void help_item(int i) {
  if (i == 2) {
    about_box();
    return;
  }
  g.screen.help_topic = uint16_t(i);
  g.screen.command = CMD_F1;
  run_hot_keys();
}

void run_menu_item(int m, int i) {
  switch (m) {
    case MENU_FILE: file_item(i); break;
    case MENU_MODEL: run_model_confirm(); break;
    case MENU_EDIT: edit_item(i); break;
    case MENU_PROGRAM: program_item(i); break;
    case MENU_HELP: help_item(i); break;
  }
}
