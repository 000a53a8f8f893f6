// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fields of the state block owned by the data files and their dialogs.
#include <cstdint>

constexpr int DIR_LIST_MAX = 400;

struct FileState {
  // The name a dialog is about to load, save or delete: an 8.3 name, or a current data file
  // name whose extension was stripped to nine characters and ".DAT" added again.
  char work_name[15];
  // The directory list: the data files of the data path, in ascending byte order.
  char dir_names[DIR_LIST_MAX][13];
  int16_t dir_count;
};
