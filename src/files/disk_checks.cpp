// SPDX-License-Identifier: GPL-3.0-or-later
// The checks that guard the file dialogs: drive and path, drive B, free space.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "files/data_file.hpp"
#include "files/file_dialogs.hpp"
#include "host/equipment.hpp"
#include "host/files.hpp"
#include "screen/boxes.hpp"
#include "screen/keys.hpp"

static int path_not_found(const char* path, int result) {
  path_error_box(path);
  wait_any_key();
  return result;
}

bool second_floppy_present() { return equipment_diskettes(equipment()) >= 2; }

int drive_path_check(char* path, const char* name) {
  if (char* blank = std::strchr(path, ' ')) *blank = 0;
  if (!std::isalpha(uint8_t(path[0])) || path[1] != ':') return path_not_found(path, -1);
  size_t len = std::strlen(path);
  if (len == 2) {
    std::strcpy(path + 2, "\\");  // a drive letter alone is the drive's root
  } else if (path[2] != '\\' && len < 28) {
    // "A:X" is X in the root: said so, the full-path rule puts the backslash before a name.
    std::memmove(path + 3, path + 2, len - 1);
    path[2] = '\\';
    len++;
  }
  if (len > 3 && path[len - 1] == '\\') path[len - 1] = 0;
  if (std::toupper(uint8_t(path[0])) == 'B' && !second_floppy_present()) return path_not_found(path, -2);
  clear_critical_error();
  if (!dos_dir_exists(path)) {
    if (critical_error() != 0) {
      show_critical_error();
      return -3;
    }
    return path_not_found(path, -3);
  }
  if (name[0] == 0) return 0;
  char file[64];
  full_path(file, sizeof file, path, name);
  clear_critical_error();
  if (dos_exists(file)) return 0;
  if (critical_error() == 0) return 1;
  show_critical_error();
  return -4;
}

int free_space_check(char drive, int64_t need) {
  char root[3] = {drive, ':', 0};
  clear_critical_error();
  int64_t free = dos_free_space(root);
  if (free < 0) {
    show_critical_error();
    return -2;
  }
  if (free >= need) return 0;
  disk_full_box();
  wait_any_key();
  return -1;
}
