// SPDX-License-Identifier: GPL-3.0-or-later
// The help path dialog.
#include <cstring>

#include "core/state.hpp"
#include "files/file_dialogs.hpp"
#include "screen/boxes.hpp"
#include "screen/help_context.hpp"
#include "screen/keys.hpp"
#include "screen/layer_numbers.hpp"
#include "screen/layers.hpp"

constexpr int HELP_PATH_LAYER = LAYER_SETUP_DIALOG;  // the screen behind the box; 61 its redraws
constexpr int BOX_X = 12, BOX_Y = 7, BOX_WIDTH = 55, BOX_HEIGHT = 5;
constexpr int PATH_X = 33, PATH_Y = 9, PATH_WIDTH = 28;

// Each redraw starts from the saved screen behind the box, so a path that has become shorter
// leaves no old characters.
static void draw_help_path_box(const char* path) {
  int n = HELP_PATH_LAYER + 1;
  save_layer(n);
  copy_layer(n, HELP_PATH_LAYER);
  draw_box(n, BOX_X, BOX_Y, BOX_WIDTH, BOX_HEIGHT, g.setup.attr[COLOUR_WINDOW]);
  put_text(n, BOX_X, PATH_Y, "\xBA     Drive & Path :                                  \xBA");
  put_text(n, PATH_X, PATH_Y, path);
  draw_shadow(n, BOX_X, BOX_Y, BOX_WIDTH, BOX_HEIGHT);
  put_status_row(n, "Enter:Input  Alt:Abort  Esc:Main", "");
  show_layer(n);
}

// The user edits a copy. help_path changes only after drive_path_check has found the help file, so
// Esc, Alt or a bad path leaves the old setting in force.
void help_path_dialog() {
  char path[sizeof g.frame.help_path];
  std::memcpy(path, g.frame.help_path, sizeof path);
  path[sizeof path - 1] = 0;
  // The help context is set before the first key is read, so that help called from the input finds
  // this dialog's topic.
  g.screen.menu_path = PATH_SETUP;
  g.screen.help_topic = TOPIC_HELP_PATH;
  save_layer(HELP_PATH_LAYER);
  for (;;) {
    draw_help_path_box(path);
    line_editor(PATH_X, PATH_Y, g.setup.attr[COLOUR_WINDOW], PATH_WIDTH, INPUT_PATH, path);
    int16_t cmd = g.screen.command;
    if (cmd == CMD_ESC) break;
    if (cmd == CMD_ALT_TAP) {
      show_layer(HELP_PATH_LAYER);
      return;
    }
    if (cmd != CMD_ENTER) continue;
    // The check rewrites path in place, so "C:" comes back as "C:\" in the next redraw. Negative
    // results have already been shown, and the loop just asks again.
    int found = drive_path_check(path, g.frame.help_file);
    if (found == 0) {
      std::memcpy(g.frame.help_path, path, sizeof path);
      // The code is still CMD_ENTER here; the caller needs CMD_ESC to return to the main screen.
      g.screen.command = CMD_ESC;
      break;
    }
    if (found == 1) {  // the directory is there, the help file is not
      file_not_found_box();
      wait_any_key();
    }
  }
  discard_layer(HELP_PATH_LAYER);
}
