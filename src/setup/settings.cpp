// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/settings.hpp"

#include <cstring>

#include "core/state.hpp"
#include "host/files.hpp"
#include "screen/boxes.hpp"
#include "screen/keys.hpp"
#include "setup/colours.hpp"

static const char SETTINGS_FILE[] = "VRC38T.BK";

// Record layout.
constexpr int REC_COLOURS = 0;
constexpr int REC_COLOUR_MODE = 10;
constexpr int REC_COM_PORT = 11;
constexpr int REC_DATA_PATH = 12;
constexpr int REC_HELP_PATH = 40;
constexpr int REC_PATH_BYTES = 28;  // of the 30-byte path fields

static void set_field(char* field, int width, const char* text) {
  memset(field, 0, width);
  memcpy(field, text, strnlen(text, width - 1));
}

void set_default_settings() {
  set_field(g.frame.data_path, sizeof g.frame.data_path, "A:\\VRC38T\\DATA");
  set_field(g.frame.data_file, sizeof g.frame.data_file, DEFAULT_DATA_FILE);
  set_field(g.frame.help_path, sizeof g.frame.help_path, "A:\\VRC38T");
  set_field(g.frame.help_file, sizeof g.frame.help_file, "VRC38T.HLP");
  g.setup.com_port = 0;
  g.frame.exit_flag = 0;
  g.setup.colour_mode = COLOUR_MODE_BLACK_WHITE;
}

void settings_load() {
  clear_critical_error();
  int handle = dos_open(SETTINGS_FILE, DOS_READ);
  if (critical_error() != 0) {
    if (handle >= 0) dos_close(handle);
    show_critical_error();
    return;
  }
  if (handle < 0) return;
  uint8_t record[SETTINGS_BYTES];
  int got = dos_read(handle, record, SETTINGS_BYTES);
  dos_close(handle);
  if (got != SETTINGS_BYTES) return;

  memcpy(g.setup.colour_table, record + REC_COLOURS, COLOUR_SLOTS);
  if (!colour_table_valid(g.setup.colour_table)) colour_defaults();
  // A byte out of its range (a damaged file) keeps the start-up default.
  if (record[REC_COLOUR_MODE] <= 1) g.setup.colour_mode = record[REC_COLOUR_MODE];
  if (record[REC_COM_PORT] <= 1) g.setup.com_port = record[REC_COM_PORT];
  if (!com2_present()) g.setup.com_port = 0;
  memset(g.frame.data_path, 0, sizeof g.frame.data_path);
  memcpy(g.frame.data_path, record + REC_DATA_PATH, REC_PATH_BYTES);
  memset(g.frame.help_path, 0, sizeof g.frame.help_path);
  memcpy(g.frame.help_path, record + REC_HELP_PATH, REC_PATH_BYTES);

  set_colour_mode(g.screen.mono ? COLOUR_MODE_BLACK_WHITE : g.setup.colour_mode);
}

static void build_settings_record(uint8_t* record) {
  memset(record, 0, SETTINGS_BYTES);
  memcpy(record + REC_COLOURS, g.setup.colour_table, COLOUR_SLOTS);
  record[REC_COLOUR_MODE] = g.setup.colour_mode;
  record[REC_COM_PORT] = g.setup.com_port;
  memcpy(record + REC_DATA_PATH, g.frame.data_path, REC_PATH_BYTES);
  memcpy(record + REC_HELP_PATH, g.frame.help_path, REC_PATH_BYTES);
}

void settings_save() {
  uint8_t record[SETTINGS_BYTES];
  build_settings_record(record);
  clear_critical_error();
  // A file that cannot be created, or one that may not be written (DOS_READ_ONLY, left as it is),
  // is skipped without a message.
  if (dos_replace(SETTINGS_FILE, record, SETTINGS_BYTES) == DOS_DISK_FULL) {
    // Not a critical error to DOS, but the user's settings were not kept: say so.
    disk_full_box();
    wait_any_key();
  }
  if (critical_error() != 0) show_critical_error();
}
