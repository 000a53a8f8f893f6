// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the help file of the help path into the help buffer.
#include "files/data_file.hpp"
#include "core/state.hpp"
#include "help/help_file.hpp"
#include "host/files.hpp"
#include "screen/boxes.hpp"
#include "screen/keys.hpp"

// Reads the help text chunk by chunk through the text filter into g.help, then builds the page
// table. Only a result of 0 clears load_due; after any failure it stays set, so the next request
// for help tries again.
static void help_not_found() {
  help_missing_box();
  wait_any_key();
}

int load_help_file() {
  if (!g.help.held) return 1;
  char path[64];
  full_path(path, sizeof path, g.frame.help_path, g.frame.help_file);
  clear_critical_error();
  int handle = dos_open(path, DOS_READ);
  if (critical_error() != 0) {
    if (handle >= 0) dos_close(handle);
    show_critical_error();
    return 2;
  }
  if (handle < 0) {
    help_not_found();
    return 3;
  }
  help_text_start();
  uint8_t chunk[4096];
  int got;
  while (!help_text_ended() && (got = dos_read(handle, chunk, sizeof chunk)) > 0)
    help_text_append(chunk, got);
  dos_close(handle);
  help_text_finish();
  // Tested after the close, so an error from the reads or the close drops the partial text.
  if (critical_error() != 0) {
    g.help.size = 0;
    show_critical_error();
    return 2;
  }
  if (g.help.size == 0) {
    help_not_found();
    return 4;
  }
  parse_help_pages();
  g.help.load_due = 0;
  return 0;
}
