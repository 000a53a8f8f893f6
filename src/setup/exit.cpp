// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/exit.hpp"

#include "core/hooks.hpp"
#include "core/state.hpp"
#include "host/shell.hpp"
#include "screen/boxes.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "screen/help_context.hpp"
#include "screen/layer_numbers.hpp"

// Runs the user's shell from a drawn notice screen, and asks for confirmation before the program
// ends. A shell that fails to start is reported in a box that waits for a key. The exit question
// records its answer in the shared state, where the command code tells the caller what follows.
constexpr int SHELL_LAYER = LAYER_SHELL;
constexpr int EXIT_LAYER = LAYER_EXIT;  // and 72 for the dialog's redraws

// Rows 1..9 of the box shown when the shell cannot be started (columns 10..63).
static const char* const shell_failure_rows[] = {
    "\xBA                        Error!!                     \xBA",
    "\xBA                                                    \xBA",
    "\xBA                   Can not go to DOS.               \xBA",
    "\xBA                                                    \xBA",
    "\xBA                   Not enough memory.               \xBA",
    "\xBA                           or                       \xBA",
    "\xBA              Can not found 'command.com'.          \xBA",
    "\xBA                                                    \xBA",
    "\xBA                     Press any key.                 \xBA",
};

// Saves the screen as the failed start left it and draws over that; the box stays up after the
// key, since nothing here puts the old screen back.
static void shell_failure_box() {
  beep(2);
  save_layer(SHELL_LAYER);
  put_line(SHELL_LAYER, 10, 0, 54, BOX_TOP);
  for (int i = 0; i < 9; i++) put_text(SHELL_LAYER, 10, 1 + i, shell_failure_rows[i]);
  put_line(SHELL_LAYER, 10, 10, 54, BOX_BOTTOM);
  show_layer(SHELL_LAYER);
  wait_any_key();
}

void go_to_dos() {
  save_layer(SHELL_LAYER);
  fill_chars(SHELL_LAYER, 0);
  fill_attrs(SHELL_LAYER, 0x07);
  put_line(SHELL_LAYER, 20, 0, 38, BOX_TOP);
  put_text(SHELL_LAYER, 20, 1, "\xBA                                    \xBA");
  put_text(SHELL_LAYER, 20, 2, "\xBA     Type EXIT to return to ZEP     \xBA");
  put_text(SHELL_LAYER, 20, 3, "\xBA                                    \xBA");
  put_line(SHELL_LAYER, 20, 4, 38, BOX_BOTTOM);
  show_layer(SHELL_LAYER);
  // Row 5 is the first below the notice (rows 0..4), so shell output starts clear of it.
  set_cursor_position(0, 5);
  restore_cursor();
  if (run_shell() != 0) shell_failure_box();
  hide_cursor();
}

int exit_confirmation() {
  g.frame.exit_flag = 0;
  g.screen.menu_path = PATH_FILE;
  g.screen.help_topic = TOPIC_EXIT;
  int answer = ok_cancel(EXIT_LAYER, g.setup.attr[COLOUR_WINDOW], "Return to Dos !", "", 1);
  g.frame.exit_flag = uint8_t(answer);
  // The || binds tighter than ?:, so Ok and leaving with Esc both give CMD_ESC; the test reads the
  // code still set after ok_cancel.
  g.screen.command = answer == 1 || g.screen.command == CMD_ESC ? CMD_ESC : CMD_HANDLED;
  return answer;
}
