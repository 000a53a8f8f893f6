// SPDX-License-Identifier: GPL-3.0-or-later
// The tuning mode menu: the seven tuning items and the tuning data print, with the caution that
// the radio transmits in most of the items.
#include <cstdint>

#include "core/state.hpp"
#include "link/test_requests.hpp"
#include "screen/boxes.hpp"
#include "screen/help_context.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "testmode/test_mode.hpp"
#include "screen/layer_numbers.hpp"

constexpr int BEHIND_LAYER = LAYER_TUNING_MENU, MENU_LAYER = LAYER_TUNING_MENU + 1,
              FAILURE_LAYER = LAYER_TEST_FAILURE;
constexpr int MENU_X = 11, MENU_Y = 9, MENU_WIDTH = 27, MENU_HEIGHT = 12;
constexpr int ITEM_Y = 12, HIGHLIGHT_X = 14, HIGHLIGHT_WIDTH = 22;
constexpr int CAUTION_X = 40, CAUTION_Y = 9, CAUTION_WIDTH = 35, CAUTION_HEIGHT = 6;
constexpr int ENTRIES = TUNING_ITEMS + 1;  // the seven items and the print
constexpr int PRINT_ENTRY = TUNING_ITEMS;

static const char* const MENU_ROWS[ENTRIES] = {
    "\xBA  Frequency Tune         \xBA", "\xBA  RF Power               \xBA",
    "\xBA  Battery                \xBA", "\xBA  Squelch (Tight)        \xBA",
    "\xBA  Squelch (Open)         \xBA", "\xBA  ST  Deviation          \xBA",
    "\xBA  DST Deviation          \xBA", "\xBA  Print Tuning Data(=F5) \xBA",
};
static const char* const CAUTION_ROWS[] = {
    "\xBA            Caution !!           \xBA",
    "\xBA  The radio begin to transmit    \xBA",
    "\xBA  when it enter to the transmit  \xBA",
    "\xBA  items.                         \xBA",
};

static void draw_menu(int entry) {
  save_layer(MENU_LAYER);
  draw_box(MENU_LAYER, MENU_X, MENU_Y, MENU_WIDTH, MENU_HEIGHT, g.setup.attr[COLOUR_WINDOW]);
  put_text(MENU_LAYER, MENU_X, MENU_Y + 1, "\xBA       Tuning Mode       \xBA");
  put_line(MENU_LAYER, MENU_X, MENU_Y + 2, MENU_WIDTH, BOX_TEE);
  for (int i = 0; i < ENTRIES; i++) put_text(MENU_LAYER, MENU_X, ITEM_Y + i, MENU_ROWS[i]);
  set_attrs(MENU_LAYER, HIGHLIGHT_X, ITEM_Y + entry, g.setup.attr[COLOUR_HIGHLIGHT], HIGHLIGHT_WIDTH);
  draw_shadow(MENU_LAYER, MENU_X, MENU_Y, MENU_WIDTH, MENU_HEIGHT);
  draw_box(MENU_LAYER, CAUTION_X, CAUTION_Y, CAUTION_WIDTH, CAUTION_HEIGHT, g.setup.attr[COLOUR_MESSAGE]);
  for (int i = 0; i < 4; i++) put_text(MENU_LAYER, CAUTION_X, CAUTION_Y + 1 + i, CAUTION_ROWS[i]);
  draw_shadow(MENU_LAYER, CAUTION_X, CAUTION_Y, CAUTION_WIDTH, CAUTION_HEIGHT);
  put_status_row(MENU_LAYER, "\x18,\x19:Move  Enter:Select  Alt:Abort  Esc:Main", "");
  show_layer(MENU_LAYER);
}

// The radio back on the test mode's entry: 0; 1 when the user cancelled a link failure, which
// abandons the tuning mode.
static int select_channel() {
  while (test_select_channel(g.test.entry)) {
    save_layer(FAILURE_LAYER);
    if (!check_connection(g.setup.attr[COLOUR_MESSAGE])) {
      discard_layer(FAILURE_LAYER);
      g.test.abandon = 1;
      return 1;
    }
    show_layer(FAILURE_LAYER);
  }
  return 0;
}

// How an item ends the menu.
enum ItemEnd {
  ITEM_DONE,       // the menu goes on
  ITEM_CANCELLED,  // a link failure was cancelled: layer 42 is shown
  ITEM_LEAVE,      // the menu leaves, layer 42 discarded
};

// Enter on an item: the radio on the test mode's entry, the item, then the entry again.
static ItemEnd run_item(int entry) {
  TestState& t = g.test;
  if (select_channel()) return ITEM_CANCELLED;
  uint8_t transmit = t.transmit;
  tuning_item(entry);
  if (t.abandon) return ITEM_LEAVE;
  t.transmit = transmit;
  int16_t command = g.screen.command;  // how the item ended, whatever a retry meanwhile read
  if (select_channel()) return ITEM_CANCELLED;
  g.screen.command = command;
  return command == CMD_ESC ? ITEM_LEAVE : ITEM_DONE;
}

void tuning_mode_menu() {
  ScreenState& s = g.screen;
  save_layer(BEHIND_LAYER);
  int entry = 0;
  for (;;) {
    g.test.abandon = 0;
    s.help_topic = uint16_t(TOPIC_FREQUENCY_TUNE + entry);
    draw_menu(entry);
    read_key();
    int16_t command = s.command;
    if (command == CMD_UP) {
      entry = (entry + ENTRIES - 1) % ENTRIES;
    } else if (command == CMD_DOWN) {
      entry = (entry + 1) % ENTRIES;
    } else if (command == CMD_F5 || (command == CMD_ENTER && entry == PRINT_ENTRY)) {
      run_tuning_print();
      if (s.command == CMD_ESC) break;
    } else if (command == CMD_ENTER) {
      ItemEnd end = run_item(entry);
      if (end == ITEM_CANCELLED) {
        show_layer(BEHIND_LAYER);
        return;
      }
      if (end == ITEM_LEAVE) break;
    } else if (command == CMD_ESC) {
      break;
    } else if (command == CMD_ALT_TAP) {
      show_layer(BEHIND_LAYER);
      return;
    }
  }
  discard_layer(BEHIND_LAYER);
}
