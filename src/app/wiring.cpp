// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/wiring.hpp"

#include "app/menu_actions.hpp"
#include "editors/clock_line.hpp"
#include "files/file_dialogs.hpp"
#include "help/help.hpp"
#include "menus/menus.hpp"
#include "print/print.hpp"
#include "screen/keys.hpp"
#include "setup/exit.hpp"

// Fills key_hooks and menu_action_hook with the program's handlers, so it must run before any key
// wait or menu action that relies on them.
void wire_program() {
  // Resets the whole table, so hooks not assigned below hold their defaults.
  key_hooks = KeyHooks{};
  key_hooks.help = help_entry;
  key_hooks.exit_confirmation = [] { exit_confirmation(); };
  key_hooks.save = file_save;
  key_hooks.print_edit_data = print_edit_data_dialog;
  key_hooks.print_tuning_data = print_tuning_data_dialog;
  key_hooks.idle = update_clock_line;
  key_hooks.idle_wait_ms = clock_wait_ms;
  menu_action_hook = run_menu_action;
}
