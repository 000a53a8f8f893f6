// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The six pull-downs as data: where each box stands, its items, hot letters and help context.
#include <cstdint>

enum Pulldown { MENU_FILE, MENU_MODEL, MENU_EDIT, MENU_PROGRAM, MENU_SETUP, MENU_HELP, MENU_COUNT };

constexpr uint16_t HELP_KEEP = 0xFFFF;  // the item leaves menu path and help topic as they were

// What an item runs, as a code: the program dispatches it (app/menu_actions.cpp).
enum MenuAction : uint8_t {
  ACTION_LOAD,
  ACTION_SAVE,
  ACTION_SAVE_AS,
  ACTION_DELETE,
  ACTION_PRINT,
  ACTION_GO_TO_DOS,
  ACTION_EXIT,
  ACTION_MODEL_CONFIRM,
  ACTION_KEY_ASSIGNMENT,
  ACTION_OPTIONAL_FEATURE,
  ACTION_FREQUENCY_TABLE,
  ACTION_SIGNALLING_TABLE,
  ACTION_READ,
  ACTION_WRITE,
  ACTION_TEST_MODE,
  ACTION_MEMORY_MAP,
  ACTION_CLEAR_EEPROM,
  ACTION_PORT,
  ACTION_DISPLAY_COLOUR,
  ACTION_HELP_PATH,
  ACTION_HELP,  // General help and Keyboard help: the help of the context the item has set
  ACTION_ABOUT,
};

struct MenuItem {
  const char* text;  // the item row between its two "│", CP437
  int row;
  char hot;   // hot letter, 0 for none
  int hot_x;  // its column
  uint16_t menu_path;
  uint16_t help_topic;
  MenuAction action;
};

struct PulldownBox {
  int x, width;
  const char* title;  // the tab on row 0, CP437
  int title_x;
  uint8_t connector_left, connector_right;  // corner characters of row 1
  int tee_x;                                // where the tab's edge meets row 1
  const MenuItem* items;
  int item_count;         // all items, shown or not
  const int* separators;  // rows of "├─┤" lines, ended by 0
  int highlight_x, highlight_width;
};

extern const PulldownBox pulldowns[MENU_COUNT];
// Items shown in the pull-down now (the service modes add items to Program and Edit).
int visible_items(int m);
// Row of the bottom line of the pull-down now.
int bottom_row(int m);
