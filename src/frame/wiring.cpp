/*
 * Connects the hooks of the key handling to the help, exit, save and clock functions, all in one
 * place.
 */
#include "frame/wiring.hpp"

#include "editors/clock_line.hpp"
#include "files/file_dialogs.hpp"
#include "help/help.hpp"
#include "screen/keys.hpp"
#include "setup/exit.hpp"

void wire_program() {
  // Clears the hooks first, so one not set below holds its default value.
  key_hooks = KeyHooks{};
  key_hooks.help = help_entry;
  key_hooks.exit_confirmation = [] { exit_confirmation(); };
  key_hooks.save = file_save;
  key_hooks.idle = update_clock_line;
  key_hooks.idle_wait_ms = clock_wait_ms;
}
