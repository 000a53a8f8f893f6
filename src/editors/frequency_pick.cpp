// SPDX-License-Identifier: GPL-3.0-or-later
// The frequency pick list: the used entries of the RF frequency table and "Off".
#include <cstring>

#include "editors/channel_edit.hpp"
#include "editors/frequency_entries.hpp"
#include "core/state.hpp"
#include "model/frequency.hpp"
#include "model/layout.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "screen/layer_numbers.hpp"

constexpr int BEHIND_LAYER = LAYER_EDIT_PULLDOWN, LIST_LAYER = LAYER_FREQUENCY_PICK;
constexpr int LIST_X = 20, LIST_Y = 3, LIST_WIDTH = 19;
constexpr int FIRST_LINE_Y = 6, VALUE_X = 25;

// The window with n entry lines, then "Off"; the cursor on line.
static void draw_list(const int* entries, int n, int line) {
  uint8_t attr = g.setup.attr[COLOUR_WINDOW];
  save_layer(LIST_LAYER);
  draw_box(LIST_LAYER, LIST_X, LIST_Y, LIST_WIDTH, n + 5, attr);
  put_text(LIST_LAYER, LIST_X, LIST_Y + 1, "\xBA    Frequency    \xBA");
  put_line(LIST_LAYER, LIST_X, LIST_Y + 2, LIST_WIDTH, BOX_TEE);
  for (int i = 0; i < n; i++) {
    char text[FREQUENCY_TEXT_SIZE];
    format_frequency(ENTRY_FIRST_SLOT + entries[i], 1, text);
    put_text(LIST_LAYER, VALUE_X, FIRST_LINE_Y + i, text);
  }
  put_text(LIST_LAYER, LIST_X, FIRST_LINE_Y + n, "\xBA       Off       \xBA");
  set_attrs(LIST_LAYER, VALUE_X, FIRST_LINE_Y + line, g.setup.attr[COLOUR_HIGHLIGHT], 9);
  draw_shadow(LIST_LAYER, LIST_X, LIST_Y, LIST_WIDTH, n + 5);
  put_status_row(LIST_LAYER, "\x18,\x19,Space,F2:Move  Enter:Select  Alt:Abort  Esc:Main", "Space,F2:Move");
  show_layer(LIST_LAYER);
}

// Entry k for the current channel, or none (k < 0: "Off", which empties the channel but keeps
// its codes, signalling numbers and option bits).
static void take_entry(int k) {
  int c = g.editors.channel;
  uint8_t* e = g.model.edit;
  uint8_t* record = e + channel_offset(c);
  if (k < 0) {
    e[CHANNEL_ENTRY_NUMBER + c] = ERASED;
    record[CH_RX_STEP] = ERASED;
    record[CH_TX_STEP] = ERASED;
    std::memset(record + CH_RX_FREQ, ERASED, 8);
    return;
  }
  // A channel that had no frequency starts with signalling entry 1 for both codes.
  if (e[CHANNEL_ENTRY_NUMBER + c] == ERASED) {
    uint16_t first = load_word(e + signalling_offset(0));
    e[DECODE_NUMBER + c] = 1;
    e[ENCODE_NUMBER + c] = 1;
    store_word(record + CH_DECODE, first);
    store_word(record + CH_ENCODE, first);
  }
  const uint8_t* entry = e + entry_offset(k);
  e[CHANNEL_ENTRY_NUMBER + c] = uint8_t(k + 1);
  std::memcpy(record + CH_RX_FREQ, entry + ENTRY_FREQ, 4);
  std::memcpy(record + CH_TX_FREQ, entry + ENTRY_FREQ_COPY, 4);
  record[CH_RX_STEP] = entry[ENTRY_STEP];
  record[CH_TX_STEP] = entry[ENTRY_CARRIED];
}

void pick_frequency() {
  int entries[ENTRY_COUNT], n = 0;
  for (int k = 0; k < ENTRY_COUNT; k++)
    if (entry_is_used(k)) entries[n++] = k;
  int line = 0;  // 0..n - 1 the entries, n "Off"
  save_layer(BEHIND_LAYER);
  for (;;) {
    draw_list(entries, n, line);
    read_key();
    switch (g.screen.command) {
      case CMD_F2:
      case CMD_DOWN: line = line == n ? 0 : line + 1; break;
      case CMD_UP:
      case CMD_SHIFT_F2: line = line == 0 ? n : line - 1; break;
      case CMD_ESC:
      case CMD_ALT_TAP:
        show_layer(BEHIND_LAYER);
        g.screen.command = CMD_HANDLED;
        return;
      case CMD_ENTER:
        take_entry(line < n ? entries[line] : -1);
        show_layer(BEHIND_LAYER);
        return;
    }
  }
}
