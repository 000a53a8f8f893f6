// SPDX-License-Identifier: GPL-3.0-or-later
// The COM port dialog.
#include "core/state.hpp"
#include "screen/boxes.hpp"
#include "screen/help_context.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "setup/colours.hpp"
#include "setup/setup_dialogs.hpp"
#include "screen/layer_numbers.hpp"

// Lets the user pick one of two ports, redrawing the box after each key until one ends the loop.
// The choice stays in a local 0 or 1 and reaches the shared setting only on Enter or a digit, so
// Alt and Esc leave the setting untouched. The saved background is shown again or discarded on the
// way out.
constexpr int PORT_LAYER = LAYER_SETUP_DIALOG;  // the screen behind the box; 61 its redraws
constexpr int BOX_X = 30, BOX_Y = 4, BOX_WIDTH = 35, BOX_HEIGHT = 6;
constexpr int BUTTON_ROW = 8;
// Per port: where its digit stands and where its highlight " COMn " begins.
static const int digit_x[2] = {42, 54};
// Each highlight starts four columns before its digit: " COM1 " fills 38..43, with the 1 at 42.
static const int highlight_x[2] = {38, 50};

static void draw_port_box(int choice) {
  int n = PORT_LAYER + 1;
  uint8_t attr = g.setup.attr[COLOUR_WINDOW];
  save_layer(n);
  // Each redraw starts from the saved background, not from the previous box.
  copy_layer(n, PORT_LAYER);
  draw_box(n, BOX_X, BOX_Y, BOX_WIDTH, BOX_HEIGHT, attr);
  put_text(n, BOX_X, 6, "\xBA    Setup Communication Port     \xBA");
  put_text(n, BOX_X, BUTTON_ROW, "\xBA      [ COM1 ]    [ COM2 ]       \xBA");
  put_hotkey_letter(n, digit_x[0], BUTTON_ROW, attr, '1');
  put_hotkey_letter(n, digit_x[1], BUTTON_ROW, attr, '2');
  set_attrs(n, highlight_x[choice], BUTTON_ROW, g.setup.attr[COLOUR_HIGHLIGHT], 6);
  draw_shadow(n, BOX_X, BOX_Y, BOX_WIDTH, BOX_HEIGHT);
  put_status_row(n, "<-,->,Space,F2:Move  Enter:Select  Alt:Abort  Esc:Main", "");
  show_layer(n);
}

void port_dialog() {
  if (!com2_present()) {
    g.setup.com_port = 0;
    com_fallback_box();
    wait_any_key();
    g.screen.command = CMD_ALT_TAP;  // back to the Setup menu
    return;
  }
  int choice = g.setup.com_port ? 1 : 0;
  save_layer(PORT_LAYER);
  for (;;) {
    draw_port_box(choice);
    g.screen.menu_path = PATH_SETUP;
    g.screen.help_topic = TOPIC_COMMUNICATION_PORT;
    read_key();
    int16_t cmd = g.screen.command;
    // With two ports, a step either way is the same flip.
    if (cmd == CMD_LEFT || cmd == CMD_RIGHT || cmd == CMD_F2 || cmd == CMD_SHIFT_F2) {
      choice = !choice;
    } else if (cmd == CMD_F10) {
      choice = 0;
    } else if (cmd == CMD_DIGIT && (g.screen.key_char == '1' || g.screen.key_char == '2')) {
      // A digit selects and accepts at once: '2' - '1' gives 1, COM2.
      choice = g.screen.key_char - '1';
      break;
    } else if (cmd == CMD_ENTER) {
      break;
    } else if (cmd == CMD_ALT_TAP) {
      show_layer(PORT_LAYER);
      return;
    } else if (cmd == CMD_ESC) {
      discard_layer(PORT_LAYER);
      return;
    }
  }
  g.setup.com_port = uint8_t(choice);
  // Replaces the Enter or digit code, so that the main screen comes next.
  g.screen.command = CMD_ESC;
  discard_layer(PORT_LAYER);
}
