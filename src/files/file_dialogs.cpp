// SPDX-License-Identifier: GPL-3.0-or-later
// The file dialogs: Drive & Path input, Save As name input, confirmation, and the File menu's items.
#include "files/file_dialogs.hpp"

#include <cstdio>
#include <cstring>

#include "files/data_file.hpp"
#include "core/hooks.hpp"
#include "core/state.hpp"
#include "screen/boxes.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "screen/help_context.hpp"
#include "screen/layer_numbers.hpp"

constexpr int PATH_LAYER = LAYER_PATH_DIALOG;  // the screen behind the Drive & Path box; 21 its redraws
constexpr int NAME_LAYER = LAYER_NAME_DIALOG;  // the screen behind the Save As box; 25 its redraws
constexpr int CONFIRM_LAYER = LAYER_CHOICE;    // the confirmation dialog; 29 its redraws
// The save under the current name runs from F4 on top of any screen, the other confirmations
// among them: it keeps a pair of layers no other screen uses.
constexpr int SAVE_CONFIRM_LAYER = LAYER_SAVE_CHOICE;
constexpr int64_t SAVE_SPACE = 1050;

static void draw_path_box(const char* path) {
  int n = PATH_LAYER + 1;
  save_layer(n);
  copy_layer(n, PATH_LAYER);
  draw_box(n, 13, 3, 53, 5, g.setup.attr[COLOUR_WINDOW]);
  put_text(n, 13, 5, "\xBA    Drive & Path :                                 \xBA");
  put_text(n, 33, 5, path);
  draw_shadow(n, 13, 3, 53, 5);
  put_status_row(n, "Enter:Input  Alt:Abort  Esc:Main", "");
  show_layer(n);
}

void file_dialog(int kind) {
  char path[30];
  std::memcpy(path, g.frame.data_path, sizeof path);
  path[sizeof path - 1] = 0;
  save_layer(PATH_LAYER);
  for (;;) {
    draw_path_box(path);
    line_editor(33, 5, g.setup.attr[COLOUR_WINDOW], 28, INPUT_PATH, path);
    int16_t cmd = g.screen.command;
    if (cmd == CMD_ESC) break;
    if (cmd == CMD_ALT_TAP) {
      show_layer(PATH_LAYER);
      return;
    }
    if (cmd != CMD_ENTER || drive_path_check(path, "") < 0) continue;
    std::memcpy(g.frame.data_path, path, sizeof path);
    draw_path_box(path);
    if (kind == KIND_SAVE_AS)
      save_as_input();
    else
      directory_list(kind);
    if (g.screen.command == CMD_ESC) break;
  }
  discard_layer(PATH_LAYER);
}

static void draw_name_box() {
  int n = NAME_LAYER + 1;
  save_layer(n);
  copy_layer(n, NAME_LAYER);
  draw_box(n, 27, 6, 34, 5, g.setup.attr[COLOUR_WINDOW]);
  put_text(n, 27, 8, "\xBA   Save file name :             \xBA");
  put_text(n, 48, 8, g.files.work_name);
  draw_shadow(n, 27, 6, 34, 5);
  put_status_row(n, "Enter:Input  F9:Directory  Alt:Abort  Esc:Main", "");
  show_layer(n);
}

void save_as_input() {
  base_name();
  save_layer(NAME_LAYER);
  for (;;) {
    draw_name_box();
    char* name = g.files.work_name;
    int len = line_editor(48, 8, g.setup.attr[COLOUR_WINDOW], 8, INPUT_FILENAME, name);
    if (len < 0) len = int(std::strlen(name));  // ended before the field was entered
    int16_t cmd = g.screen.command;
    if (cmd == CMD_ESC) break;
    if (cmd == CMD_ALT_TAP) {
      show_layer(NAME_LAYER);
      return;
    }
    if (cmd == CMD_F9) {
      directory_list(KIND_SAVE_AS);
      if (g.screen.command == CMD_ESC) break;
      strip_extension(name);
    } else if (cmd == CMD_ENTER && len == 0) {
      // Over the screen as it was before the input.
      save_layer(NAME_LAYER + 1);
      copy_layer(NAME_LAYER + 1, NAME_LAYER);
      show_layer(NAME_LAYER + 1);
      error_box("Bad file name. Press any key.", 0);
      wait_any_key();
      base_name();
    } else if (cmd == CMD_ENTER) {
      add_extension(name, sizeof g.files.work_name);
      if (confirm_and_act(KIND_SAVE_AS) == 0) break;
      base_name();
    }
  }
  discard_layer(NAME_LAYER);
}

int confirm_and_act(int kind) {
  FileState& f = g.files;
  if (kind == KIND_SAVE) {
    std::snprintf(f.work_name, sizeof f.work_name, "%s", g.frame.data_file);
    strip_extension(f.work_name);
    add_extension(f.work_name, sizeof f.work_name);
  }
  uint8_t attr = g.setup.attr[COLOUR_WINDOW];
  char line[48];
  const char* first;
  const char* second = "";
  int choice;
  if (kind == KIND_SAVE_AS || kind == KIND_SAVE) {
    std::snprintf(line, sizeof line, "Save file name : %s", f.work_name);
    int r = drive_path_check(g.frame.data_path, f.work_name);
    if (r == 0) {
      beep(2);
      attr = g.setup.attr[COLOUR_MESSAGE];
      first = "Warning over write !!";
      second = line;
      choice = 0;
    } else if (r == 1) {
      if (free_space_check(g.frame.data_path[0], SAVE_SPACE) != 0) return 1;
      first = line;
      choice = 1;
    } else {
      return 1;
    }
  } else {
    std::snprintf(line, sizeof line, kind == KIND_LOAD ? "Load file name : %s" : "Delete file name : %s",
                  f.work_name);
    first = line;
    choice = kind == KIND_LOAD ? 1 : 0;
  }
  int ok = ok_cancel(kind == KIND_SAVE ? SAVE_CONFIRM_LAYER : CONFIRM_LAYER, attr, first, second, choice);
  if (g.screen.command == CMD_ESC) return 0;
  if (!ok) {
    strip_extension(f.work_name);
    return 1;
  }
  switch (kind) {
    case KIND_LOAD: info_box("Please wait for loading", "the data from disk."); return load_data_file();
    case KIND_DELETE: info_box("Please wait for deleting", "the data from disk."); return delete_data_file();
    default: info_box("Please wait for saving", "the data to disk."); return save_data_file();
  }
}

// Each item says where the user is: the help opens on its page, and the Ok/Cancel dialog, which
// starts on Ok under the Load topic, keeps Cancel first for the over-write and delete questions
// however the item was chosen.
static void enter_item(uint16_t topic) {
  g.screen.menu_path = PATH_FILE;
  g.screen.help_topic = topic;
}

void file_load() {
  enter_item(TOPIC_LOAD);
  file_dialog(KIND_LOAD);
}
// F4 may come while a dialog edits the working file name: that dialog gets its name back.
void file_save() {
  char kept[sizeof g.files.work_name];
  std::memcpy(kept, g.files.work_name, sizeof kept);
  enter_item(TOPIC_SAVE);
  confirm_and_act(KIND_SAVE);
  std::memcpy(g.files.work_name, kept, sizeof kept);
}
void file_save_as() {
  enter_item(TOPIC_SAVE_AS);
  file_dialog(KIND_SAVE_AS);
}

void file_delete() {
  enter_item(TOPIC_DELETE);
  file_dialog(KIND_DELETE);
}
