// SPDX-License-Identifier: GPL-3.0-or-later
// The signalling pick: the Signalling Table window as a list to choose a channel's code from.
#include "editors/channel_edit.hpp"
#include "editors/signalling_window.hpp"
#include "core/state.hpp"
#include "model/layout.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "screen/layer_numbers.hpp"

constexpr int BEHIND_LAYER = LAYER_PICK + 1, WINDOW_LAYER = LAYER_PICK;

int pick_signalling(char* text) {
  int number = g.model.edit[DECODE_NUMBER + g.editors.channel];
  int n = number >= 1 && number <= SIGNALLING_COUNT ? number : 1;
  save_layer(BEHIND_LAYER);
  save_layer(WINDOW_LAYER);
  draw_signalling_window(WINDOW_LAYER, n - 1);
  show_layer(WINDOW_LAYER);
  for (;;) {
    read_key();
    int old = n;
    switch (g.screen.command) {
      case CMD_F2:
      case CMD_DOWN: n = n == SIGNALLING_COUNT ? 1 : n + 1; break;
      case CMD_UP:
      case CMD_SHIFT_F2: n = n == 1 ? SIGNALLING_COUNT : n - 1; break;
      case CMD_HOME: n = 1; break;
      case CMD_END: n = SIGNALLING_COUNT; break;
      case CMD_LEFT: n = signalling_left(n - 1) + 1; break;
      case CMD_RIGHT: n = signalling_right(n - 1) + 1; break;
      case CMD_ENTER:
        signalling_text(n, text);
        show_layer(BEHIND_LAYER);
        return n;
      // Leaving without a pick changes nothing: the channel keeps its codes, its encode code too.
      case CMD_ESC:
      case CMD_ALT_TAP:
        if (g.screen.command == CMD_ALT_TAP) g.screen.command = CMD_LETTER;
        show_layer(BEHIND_LAYER);
        return 0;
    }
    if (n != old) {
      save_layer(WINDOW_LAYER);
      move_signalling_cursor(WINDOW_LAYER, old - 1, n - 1);
      show_layer(WINDOW_LAYER);
    }
  }
}
