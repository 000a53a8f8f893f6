// SPDX-License-Identifier: GPL-3.0-or-later
// The directory window: the data files of the data path, ten visible, to pick one from.
#include <cstdlib>
#include <cstring>

#include "files/data_file.hpp"
#include "files/file_dialogs.hpp"
#include "core/state.hpp"
#include "host/files.hpp"
#include "screen/boxes.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "screen/layer_numbers.hpp"

constexpr int LIST_LAYER = LAYER_DIRECTORY_LIST;  // the screen behind the list; 23 its redraws
constexpr int LIST_X = 57, LIST_Y = 6, LIST_WIDTH = 18, LIST_HEIGHT = 14;
constexpr int NAME_X = 59, FIRST_ROW = 9, VISIBLE = 10, MARK_X = 73;

// dos_find calls this with a name it found. Names beyond DIR_LIST_MAX are dropped without a
// message, which keeps dir_count within the array.
static void add_name(const char* name, void*) {
  FileState& f = g.files;
  if (f.dir_count >= DIR_LIST_MAX) return;
  std::strncpy(f.dir_names[f.dir_count], name, 12);
  // strncpy writes no terminator when the name fills all 12 characters, as "ABCDEFGH.DAT" does.
  f.dir_names[f.dir_count][12] = 0;
  f.dir_count++;
}

// qsort hands over pointers to whole rows of dir_names, and a row starts with its text, so the
// cast to a string is direct.
static int compare_names(const void* a, const void* b) {
  return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
}

// Reads the data files of the data path into the directory list, sorted in byte order.
// 0, or -10 when there is none (shown) or the directory cannot be read (shown).
static int read_directory() {
  FileState& f = g.files;
  f.dir_count = 0;
  // An error left from earlier would otherwise be taken for a failure of this search.
  clear_critical_error();
  int found = dos_find(g.frame.data_path, "*.DAT", add_name, nullptr);
  // Tested before the count, so a drive failure gets its own message and not the one for an empty
  // directory.
  if (critical_error() != 0) {
    show_critical_error();
    return -10;
  }
  if (found <= 0) {
    file_not_found_box();
    wait_any_key();
    return -10;
  }
  std::qsort(f.dir_names, size_t(f.dir_count), sizeof f.dir_names[0], compare_names);
  return 0;
}

// Builds the window on a new copy of the screen behind it, so names, highlight and marks of the
// previous position do not remain. top is the index of the file in the first row, sel that of the
// selected file.
static void draw_list(int top, int sel) {
  const FileState& f = g.files;
  int n = LIST_LAYER + 1;
  uint8_t attr = g.setup.attr[COLOUR_WINDOW];
  save_layer(n);
  copy_layer(n, LIST_LAYER);
  draw_box(n, LIST_X, LIST_Y, LIST_WIDTH, LIST_HEIGHT, attr);
  put_text(n, LIST_X, 7, "\xBA    Directory   \xBA");
  put_text(n, LIST_X, 8, "\xC7\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xB6");
  for (int row = 0; row < VISIBLE; row++) {
    put_text(n, LIST_X, FIRST_ROW + row, "\xBA              \xB3 \xBA");
    int i = top + row;
    // With fewer than ten files the rows left over stay blank.
    if (i < f.dir_count) put_text(n, NAME_X, FIRST_ROW + row, f.dir_names[i]);
    if (i == sel) set_attrs(n, NAME_X, FIRST_ROW + row, g.setup.attr[COLOUR_HIGHLIGHT], 12);
  }
  put_text(n, LIST_X, 19, "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCF\xCD\xBC");
  if (top > 0) put_text(n, MARK_X, FIRST_ROW, "\x1E");
  // With 12 files the down mark shows at top 0 and 1; at top 2 the last file is in the window and
  // the mark goes.
  if (top + VISIBLE < f.dir_count) put_text(n, MARK_X, FIRST_ROW + VISIBLE - 1, "\x1F");
  draw_shadow(n, LIST_X, LIST_Y, LIST_WIDTH, LIST_HEIGHT);
  put_status_row(n,
                 f.dir_count == 1 ? "Enter:Select  Alt:Abort  Esc:Main"
                                  : "\x18,\x19,Space,F2:Move  Enter:Select  Alt:Abort  Esc:Main",
                 "");
  show_layer(n);
}

// The list keys move the selection and the window as the table of the list says.
static void move_in_list(int16_t cmd, int* top, int* sel) {
  // The moves keep sel between top and top + 9, so the highlight stays inside the window.
  int count = g.files.dir_count, last = count - 1;
  switch (cmd) {
    case CMD_UP:
    case CMD_SHIFT_F2:
      if (*sel > 0) (*sel)--;
      if (*sel < *top) *top = *sel;
      break;
    case CMD_DOWN:
    case CMD_F2:
      if (*sel < last) (*sel)++;
      if (*sel > *top + VISIBLE - 1) *top = *sel - (VISIBLE - 1);
      break;
    case CMD_PGUP:
      // Both move by ten, so the highlight keeps its row: top 12 and sel 15 become 2 and 5. Less
      // than a page from the start, both go to 0.
      if (*sel < VISIBLE || *top < VISIBLE) {
        *sel = *top = 0;
      } else {
        *sel -= VISIBLE;
        *top -= VISIBLE;
      }
      break;
    case CMD_PGDN:
      // With 25 files, the first press from the top gives top and sel 10; the second gives top 15
      // and sel 24, the last file. With 15 files the first press gives 5 for both, a full last
      // window.
      if (count <= VISIBLE) {
        *sel = last;
      } else if (last < *top + VISIBLE || last < *sel + VISIBLE || last < *top + *sel + VISIBLE) {
        *top = count - VISIBLE;
        *sel = last;
      } else if (count < 2 * VISIBLE) {
        *top = *sel = count - VISIBLE;
      } else {
        *top += VISIBLE;
        *sel += VISIBLE;
      }
      break;
    case CMD_HOME: *top = *sel = 0; break;
    case CMD_END:
      *top = count < VISIBLE ? 0 : count - VISIBLE;
      *sel = last;
      break;
  }
}

int directory_list(int kind) {
  // Read before the layer is saved, so this return has no layer to give back.
  if (read_directory() != 0) return -10;
  int top = 0, sel = 0;
  save_layer(LIST_LAYER);
  for (;;) {
    draw_list(top, sel);
    read_key();
    int16_t cmd = g.screen.command;
    if (cmd == CMD_ESC) {
      discard_layer(LIST_LAYER);
      return -1;
    }
    // The command code stays CMD_ALT_TAP, so the caller's loop goes on and asks for its input
    // again.
    if (cmd == CMD_ALT_TAP) {
      show_layer(LIST_LAYER);
      return -2;
    }
    if (cmd != CMD_ENTER) {
      move_in_list(cmd, &top, &sel);
      continue;
    }
    // 13 bytes are the 12 characters and the terminator. For KIND_SAVE_AS this name is the whole
    // result; save_as_input cuts its extension and lets the user edit it.
    std::memcpy(g.files.work_name, g.files.dir_names[sel], 13);
    if (kind == KIND_SAVE_AS) {
      show_layer(LIST_LAYER);
      return 0;
    }
    // A refusal may have cut the extension from work_name. That does no harm here, since the next
    // Enter copies the name from the list again.
    if (confirm_and_act(kind) != 0) continue;  // shown again as it was
    if (g.screen.command != CMD_ESC) {
      // A file was deleted: read the directory again, unless that was its only file.
      if (g.files.dir_count > 1 && read_directory() == 0) {
        // The new list is shorter, so the old indexes could lie past its end.
        top = sel = 0;
        continue;
      }
      // file_dialog leaves its loop on this code; with another one it would ask for the path
      // again.
      g.screen.command = CMD_ESC;
    }
    discard_layer(LIST_LAYER);
    return 0;
  }
}
