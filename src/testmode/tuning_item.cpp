// SPDX-License-Identifier: GPL-3.0-or-later
// One tuning item: its value as a coarse and a fine bar, every step sent to the radio at once;
// Enter keeps the value, Esc and Alt put the starting value back.
#include <cstdint>
#include <cstdio>

#include "core/hooks.hpp"
#include "core/state.hpp"
#include "link/test_requests.hpp"
#include "model/image.hpp"
#include "model/layout.hpp"
#include "model/radio_models.hpp"
#include "screen/boxes.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "testmode/test_mode.hpp"
#include "screen/layer_numbers.hpp"

constexpr int ITEM_LAYER = LAYER_TUNING_ITEM, BAR_LAYER = LAYER_TUNING_ITEM + 1,
              FAILURE_LAYER = LAYER_TEST_FAILURE;
constexpr int BAR_X = 23, BAR_Y = 10, BAR_WIDTH = 35, BAR_HEIGHT = 10;
constexpr int NAME_X = 24, NAME_WIDTH = 33;
constexpr int COARSE_X = 25, COARSE_Y = 14, FINE_X = 37, FINE_Y = 16;
constexpr int DATA_X = 35, VALUE_X = 42, DATA_Y = 18;
constexpr uint8_t FULL_BLOCK = 0xDB;

enum { FREQUENCY_TUNE, RF_POWER, BATTERY, SQUELCH_TIGHT, SQUELCH_OPEN, ST_DEVIATION, DST_DEVIATION };

// Offsets in the tuning data block (edit data 0x3F0..0x3FF) of the seven tuning items.
static const uint8_t TUNING_ITEM_BYTES[TUNING_ITEMS] = {7, 3, 0, 1, 2, 8, 9};

void fill_tuning_items() {
  for (int i = 0; i < TUNING_ITEMS; i++)
    g.test.tuning_items[i] = uint16_t(TUNING_BLOCK + TUNING_ITEM_BYTES[i]);
}

static const char* const BAR_NAMES[TUNING_ITEMS] = {
    "Frequency Tune",       "RF Power",     "Battery Level", "Squelch Level (Tight)",
    "Squelch Level (Open)", "ST Deviation", "DST Deviation",
};

// The value an item starts from when its byte was never set, by the model's tuning column: VHF,
// UHF, any other code.
constexpr int TUNING_COLUMNS = 3;
static_assert(TUNING_COLUMNS == RADIO_MODEL_COUNT + 1 && no_model.tuning_column == TUNING_COLUMNS - 1,
              "a column for each model of the table, the last for any other code");
static const uint8_t TUNING_DEFAULTS[TUNING_ITEMS][TUNING_COLUMNS] = {
    {0x91, 0x91, 0x91}, {0x32, 0x50, 0x41}, {0x5A, 0x5A, 0x5A}, {0x05, 0x05, 0x05},
    {0x23, 0x23, 0x23}, {0x3C, 0x64, 0x50}, {0x46, 0x96, 0x6E},
};

// Battery and the squelch levels show and step the other way: 255 - byte.
static bool reversed(int item) { return item == BATTERY || item == SQUELCH_TIGHT || item == SQUELCH_OPEN; }
static bool transmits(int item) { return item != SQUELCH_TIGHT && item != SQUELCH_OPEN; }

static uint8_t& item_byte(int item) { return g.model.edit[g.test.tuning_items[item]]; }

uint8_t tuning_default(int item) {
  return TUNING_DEFAULTS[item][model_by_third_character(g.model.edit + MODEL_CODE).tuning_column];
}

uint8_t tuning_shown_value(int item) {
  uint8_t v = item_byte(item);
  return reversed(item) ? uint8_t(255 - v) : v;
}

static void draw_bars(int item) {
  uint8_t v = tuning_shown_value(item);
  save_layer(BAR_LAYER);
  draw_box(BAR_LAYER, BAR_X, BAR_Y, BAR_WIDTH, BAR_HEIGHT, g.setup.attr[COLOUR_WINDOW]);
  char name[NAME_WIDTH + 1];
  centre_text(BAR_NAMES[item], name, NAME_WIDTH);
  put_text(BAR_LAYER, NAME_X, BAR_Y + 1, name);
  put_line(BAR_LAYER, BAR_X, BAR_Y + 2, BAR_WIDTH, BOX_TEE);
  put_text(BAR_LAYER, BAR_X, BAR_Y + 3, "\xBA 0                            255\xBA");
  put_text(
      BAR_LAYER, BAR_X, COARSE_Y,
      "\xBA \xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0"
      "\xB0\xB0\xB0\xB0\xB0\xB0\xB0 \xBA");
  put_text(BAR_LAYER, BAR_X, FINE_Y, "\xBA             \xB0\xB0\xB0\xB0\xB0\xB0\xB0             \xBA");
  draw_shadow(BAR_LAYER, BAR_X, BAR_Y, BAR_WIDTH, BAR_HEIGHT);
  put_status_row(BAR_LAYER, "->:Up  <-:Down  Enter:Input  F5:Print  Alt:Abort  Esc:Main", "");
  show_layer(BAR_LAYER);
  // The bars and the value straight to the screen.
  repeat_screen_char(COARSE_X, COARSE_Y, FULL_BLOCK, v / 8);
  repeat_screen_char(FINE_X, FINE_Y, FULL_BLOCK, v % 8);
  put_screen_text(DATA_X, DATA_Y, "Data : ");
  char value[4];
  std::snprintf(value, sizeof value, "%3d", v);
  put_screen_text(VALUE_X, DATA_Y, value);
  // The transmit state in the test mode window behind.
  save_layer(BAR_LAYER);
  mark_transmit(BAR_LAYER);
  show_layer(BAR_LAYER);
}

// Two beeps and the Retry/Cancel question over the screen kept in layer 48: 1 for Retry. Cancel
// abandons the tuning mode.
static int link_failure() {
  save_layer(FAILURE_LAYER);
  int retry = check_connection(g.setup.attr[COLOUR_MESSAGE]);
  show_layer(FAILURE_LAYER);
  if (!retry) g.test.abandon = 1;
  return retry;
}

static int key_pair(int) { return tune_key_pair(); }

// Runs the item's exchange until the radio takes it: 0; 1 when the user cancelled.
static int until_taken(int (*exchange)(int item), int item) {
  while (exchange(item))
    if (!link_failure()) return 1;
  return 0;
}

// Sends the byte as it is now; if the radio does not take it, the byte goes back to the value it
// had before, which a Retry sends. 0, or 1 when the user cancelled.
static int send_or_restore(int item, uint8_t before) {
  while (tune_send_value(item)) {
    item_byte(item) = before;
    pack_image();
    if (!link_failure()) return 1;
  }
  return 0;
}

// One step up (Right) or down (Left) of the shown value, within 0..255.
static uint8_t stepped(int item, bool right) {
  int b = item_byte(item);
  bool up = right != reversed(item);  // the byte's own direction
  if (up && b < 255) b++;
  if (!up && b > 0) b--;
  return uint8_t(b);
}

void tuning_item(int item) {
  TestState& t = g.test;
  t.abandon = 1;
  t.transmit = transmits(item) ? 1 : 0;
  if (until_taken(key_pair, item) || until_taken(tune_prepare_item, item)) return;
  if (item_byte(item) == ERASED) item_byte(item) = tuning_default(item);
  if (until_taken(tune_send_value, item)) return;
  const uint8_t start = item_byte(item);
  save_layer(ITEM_LAYER);
  for (;;) {
    draw_bars(item);
    read_key();
    int16_t command = g.screen.command;
    if (command == CMD_RIGHT || command == CMD_LEFT) {
      uint8_t before = item_byte(item);
      item_byte(item) = stepped(item, command == CMD_RIGHT);
      if (send_or_restore(item, before)) break;
    } else if (command == CMD_ENTER || command == CMD_ESC || command == CMD_ALT_TAP) {
      if (command == CMD_ENTER) {
        pack_image();  // the new value stands in the radio image too
      } else {
        uint8_t before = item_byte(item);
        item_byte(item) = start;
        if (send_or_restore(item, before)) break;
      }
      if (until_taken(key_pair, item)) break;
      show_layer(ITEM_LAYER);
      t.abandon = 0;
      g.screen.command = command;
      return;
    } else if (command == CMD_F5) {
      run_tuning_print();
    }
  }
  discard_layer(ITEM_LAYER);
}
