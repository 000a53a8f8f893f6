// SPDX-License-Identifier: GPL-3.0-or-later
// The global hot keys F1, F3, F4 and F5, carried out at the end of every read_key.
#include "core/state.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "screen/help_context.hpp"
#include "screen/layer_numbers.hpp"

constexpr int HOT_KEY_LAYER = LAYER_HOT_KEY;

KeyHooks key_hooks;

static void run(void (*action)()) {
  if (action) action();
}

// The action of F3, F4 or F5, with the menu path, help topic and box code it runs under.
static void hot_key_action(int16_t code) {
  ScreenState& s = g.screen;
  s.menu_path = PATH_FILE;
  switch (code) {
    case CMD_F3:
      s.help_topic = TOPIC_EXIT;
      s.hotkey_box = HOTKEY_BOX_EXIT;
      run(key_hooks.exit_confirmation);
      break;
    case CMD_F4:
      s.help_topic = TOPIC_SAVE;
      s.hotkey_box = HOTKEY_BOX_SAVE;
      run(key_hooks.save);
      break;
    case CMD_F5:
      s.hotkey_box = HOTKEY_BOX_PRINT;
      // In the tuning mode F5 prints the tuning data, unless its help index list is open.
      if (s.saved_menu_path == PATH_TEST_MODE && s.saved_help_topic != TOPIC_INDEX) {
        s.menu_path = PATH_TEST_MODE;
        s.help_topic = TOPIC_PRINTING_TUNING_DATA;
        run(key_hooks.print_tuning_data);
      } else {
        s.help_topic = TOPIC_PRINT;
        run(key_hooks.print_edit_data);
      }
      break;
  }
}

void run_hot_keys() {
  ScreenState& s = g.screen;
  int16_t code = s.command;
  // Inside a hot-key action F3, F4 and F5 reach the screen as ordinary codes.
  if (s.hotkey_box != 0 && code != CMD_F1) return;
  if (code == CMD_F3 || code == CMD_F4 || code == CMD_F5) {
    if (s.hotkey_busy) return;
    s.hotkey_busy = 1;
    s.saved_menu_path = s.menu_path;
    s.saved_help_topic = s.help_topic;
    save_layer(HOT_KEY_LAYER);
    hot_key_action(code);
    show_layer(HOT_KEY_LAYER);
    s.menu_path = s.saved_menu_path;
    s.help_topic = s.saved_help_topic;
    s.hotkey_box = 0;
    s.hotkey_busy = 0;
  } else if (code == CMD_F1) {
    // The help, with box code 1 while it is open, and not again from inside it. The box code of
    // an action the help was opened in comes back afterwards.
    if (s.hotkey_box != HOTKEY_BOX_HELP) {
      uint8_t box = s.hotkey_box;
      s.hotkey_box = HOTKEY_BOX_HELP;
      run(key_hooks.help);
      s.hotkey_box = box;
    }
  } else {
    return;
  }
  // After an action the exit flag unwinds every screen; Esc left by the action leaves the
  // screen under it too.
  if (g.frame.exit_flag)
    s.command = CMD_ESC;
  else if (s.command != CMD_ESC)
    s.command = CMD_HANDLED;
}
