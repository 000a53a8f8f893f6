// SPDX-License-Identifier: GPL-3.0-or-later
// Data files: paths and names, load, save and delete.
#include "files/data_file.hpp"

#include <cstdio>
#include <cstring>

#include "core/state.hpp"
#include "host/files.hpp"
#include "model/image.hpp"
#include "screen/boxes.hpp"
#include "screen/keys.hpp"

void full_path(char* out, size_t size, const char* dir, const char* name) {
  std::snprintf(out, size, "%s%s%s", dir, std::strlen(dir) > 3 ? "\\" : "", name);
}

void base_name() {
  char* w = g.files.work_name;
  std::memset(w, 0, sizeof g.files.work_name);
  for (int i = 0; i < 12 && g.frame.data_file[i] && g.frame.data_file[i] != '.'; i++) {
    w[i] = g.frame.data_file[i];
  }
}

void strip_extension(char* name) {
  int cut = 9;
  for (int i = 0; i < 9; i++) {
    if (name[i] == 0) return;  // shorter than nine and no '.': nothing to cut
    if (name[i] == '.') {
      cut = i;
      break;
    }
  }
  for (int i = cut; i <= 11; i++) name[i] = 0;
}

void add_extension(char* name, size_t size) {
  size_t len = std::strlen(name);
  if (len < size) std::snprintf(name + len, size - len, "%s", DATA_EXT);
}

static void other_data_file_box() {
  error_box("This file is other data file.", 1);
  wait_any_key();
}

static void work_path(char* out, size_t size) { full_path(out, size, g.frame.data_path, g.files.work_name); }

static void set_current_file() {
  std::snprintf(g.frame.data_file, sizeof g.frame.data_file, "%s", g.files.work_name);
  g.screen.command = CMD_ESC;
}

int load_data_file() {
  char path[64];
  work_path(path, sizeof path);
  clear_critical_error();
  int h = dos_open(path, DOS_READ);
  if (critical_error() != 0) {
    if (h >= 0) dos_close(h);
    show_critical_error();
    return 1;
  }
  if (h < 0) {
    // Gone since it was listed: nothing to say. There but not to be opened (the user may not
    // read it): the message of a file that is no data file, rather than nothing at all.
    if (dos_exists(path)) other_data_file_box();
    return 2;
  }
  // The whole file goes into a buffer first: the image changes only when all of it was read.
  uint8_t file[DATA_FILE_SIZE];
  int got = dos_read(h, file, DATA_FILE_SIZE);
  dos_close(h);
  if (critical_error() != 0) {
    show_critical_error();
    return 1;
  }
  if (got < 0 || decode_data_file(file, size_t(got), g.model.image) != 0) {
    other_data_file_box();
    return 2;
  }
  unpack_image();
  g.model.new_data = 1;
  set_current_file();
  return 0;
}

int save_data_file() {
  char path[64];
  work_path(path, sizeof path);
  pack_image();
  uint8_t file[DATA_FILE_SIZE];
  encode_data_file(g.model.image, file);
  // Written to a temporary file and renamed over the old one: a failed save keeps the old file.
  clear_critical_error();
  int r = dos_replace(path, file, DATA_FILE_SIZE);
  if (r == DOS_DISK_FULL) {
    disk_full_box();
    wait_any_key();
    clear_critical_error();
    return 1;
  }
  if (r == DOS_READ_ONLY) {
    // The user has just confirmed the over-write: a silent failure would pass for done.
    critical_error_box(1);
    wait_any_key();
    clear_critical_error();
    return 1;
  }
  if (r != 0) {
    if (critical_error() == 0) return 2;
    show_critical_error();
    return 1;
  }
  set_current_file();
  return 0;
}

int delete_data_file() {
  char path[64];
  work_path(path, sizeof path);
  clear_critical_error();
  if (dos_delete(path) == 0) return 0;
  if (critical_error() != 0) show_critical_error();
  clear_critical_error();
  return 1;
}
