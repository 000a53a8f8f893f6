// SPDX-License-Identifier: GPL-3.0-or-later
// The display colour dialogs: the Color / Black & White choice and the colour dialog with its
// preview over the main screen.
#include <cstring>

#include "core/hooks.hpp"
#include "core/state.hpp"
#include "menus/menus.hpp"
#include "menus/pulldowns.hpp"
#include "screen/help_context.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "setup/colours.hpp"
#include "setup/setup_dialogs.hpp"
#include "screen/layer_numbers.hpp"

constexpr int MAIN_LAYER = LAYER_MAIN;               // the main screen behind the menus
constexpr int MODE_LAYER = LAYER_COLOUR_MODE;        // the pictures of the Color / Black & White choice
constexpr int PREVIEW_LAYER = LAYER_COLOUR_PREVIEW;  // the menu and the choice under the colour dialog
constexpr int COLOUR_LAYER = LAYER_COLOUR_DIALOG;    // the pictures of the colour dialog
constexpr int MESSAGE_LAYER = LAYER_BOX;             // the box of a monochrome display
constexpr int DISPLAY_COLOR_ITEM = 1;                // of the Setup pull-down
constexpr int ROLES = 8;                             // the labelled slots 0..7

static const char DIALOG_STATUS[] = "<-,->,Space,F2:Move  Enter:Select  Alt:Abort  Esc:Main";

// The Color / Black & White box: where the hot letters and the highlights stand, by mode.
constexpr int MODE_X = 20, MODE_Y = 4, MODE_WIDTH = 36, MODE_HEIGHT = 6, MODE_BUTTON_ROW = 8;
static const int mode_letter_x[2] = {26, 38};
static const int mode_highlight_x[2] = {25, 37};
static const int mode_highlight_width[2] = {7, 15};

// The colour dialog.
constexpr int COLOUR_X = 24, COLOUR_Y = 4, COLOUR_WIDTH = 42, COLOUR_HEIGHT = 12;
constexpr int ROLE_ROW = 7, LABEL_X = 27, BAR_WIDTH = 25, SAMPLE_X = 55;
static const char* const role_lines[ROLES] = {
    "\xBA  display back color        :           \xBA", "\xBA  input data color          :           \xBA",
    "\xBA  feature highlight color   :           \xBA", "\xBA  screen border info. color :           \xBA",
    "\xBA  windows menu color        :           \xBA", "\xBA  general message color     :           \xBA",
    "\xBA  windows color             :           \xBA", "\xBA  help window color         :           \xBA",
};
static const char role_letters[ROLES + 1] = "DIFSMGWH";
static const int role_letter_x[ROLES] = {27, 27, 27, 27, 35, 27, 27, 27};

// The Setup pull-down with "Display color" highlighted over the main screen, and on it the
// Color / Black & White box with the highlight on mode.
static void draw_mode_scene(int n, int mode) {
  uint8_t attr = g.setup.attr[COLOUR_WINDOW];
  draw_pulldown(n, MENU_SETUP, DISPLAY_COLOR_ITEM);
  draw_box(n, MODE_X, MODE_Y, MODE_WIDTH, MODE_HEIGHT, attr);
  put_text(n, MODE_X, 6, "\xBA        Display Color Mode        \xBA");
  put_text(n, MODE_X, MODE_BUTTON_ROW, "\xBA   [ Color ]   [ Black & White ]  \xBA");
  put_hotkey_letter(n, mode_letter_x[0], MODE_BUTTON_ROW, attr, 'C');
  put_hotkey_letter(n, mode_letter_x[1], MODE_BUTTON_ROW, attr, 'B');
  set_attrs(n, mode_highlight_x[mode], MODE_BUTTON_ROW, g.setup.attr[COLOUR_HIGHLIGHT],
            mode_highlight_width[mode]);
  draw_shadow(n, MODE_X, MODE_Y, MODE_WIDTH, MODE_HEIGHT);
  put_status_row(n, DIALOG_STATUS, "");
}

static void draw_colour_box(int n, int row) {
  uint8_t attr = g.setup.attr[COLOUR_WINDOW];
  draw_box(n, COLOUR_X, COLOUR_Y, COLOUR_WIDTH, COLOUR_HEIGHT, attr);
  put_text(n, COLOUR_X, 5, "\xBA          Setup Display Color           \xBA");
  put_coloured_line(n, COLOUR_X, 6, attr, COLOUR_WIDTH, BOX_TEE);
  for (int i = 0; i < ROLES; i++) {
    put_text(n, COLOUR_X, ROLE_ROW + i, role_lines[i]);
    put_hotkey_letter(n, role_letter_x[i], ROLE_ROW + i, attr, uint8_t(role_letters[i]));
  }
  set_attrs(n, LABEL_X, ROLE_ROW + row, g.setup.attr[COLOUR_HIGHLIGHT], BAR_WIDTH);
  // Each line's sample: its background's name in the role's own colours.
  for (int i = 0; i < ROLES; i++)
    put_coloured_text(n, SAMPLE_X, ROLE_ROW + i, g.setup.attr[i], colour_names[g.setup.attr[i] >> 4 & 7]);
  draw_shadow(n, COLOUR_X, COLOUR_Y, COLOUR_WIDTH, COLOUR_HEIGHT);
  put_status_row(n, "\x18,\x19:Move  Space,F2:Select  F10:Default  Alt:Abort  Esc:Main", "");
}

// The main screen in the working colours: its characters stay, every cell takes the display back
// color, the title line and the status row the screen border info. color. In Color mode the
// colour dialog is then shown over the menu and the choice that lead to it.
static void draw_preview(int row) {
  if (layer_held(MAIN_LAYER)) {
    fill_attrs(MAIN_LAYER, g.setup.attr[COLOUR_BACK]);
    set_attrs(MAIN_LAYER, 0, 0, g.setup.attr[COLOUR_BORDER], 80);
    set_attrs(MAIN_LAYER, 0, 24, g.setup.attr[COLOUR_BORDER], 80);
  }
  if (g.setup.colour_mode != COLOUR_MODE_COLOR) return;
  save_layer(PREVIEW_LAYER);
  draw_mode_scene(PREVIEW_LAYER, COLOUR_MODE_COLOR);
  save_layer(COLOUR_LAYER);
  copy_layer(COLOUR_LAYER, PREVIEW_LAYER);
  discard_layer(PREVIEW_LAYER);
  draw_colour_box(COLOUR_LAYER, row);
  show_layer(COLOUR_LAYER);
}

// One key's change of the colour table; false for a key that changes nothing.
static bool change_colours(int16_t cmd, int slot) {
  uint8_t* table = g.setup.colour_table;
  uint8_t& a = table[slot];
  switch (cmd) {
    case CMD_F2: a = uint8_t((a + 0x10) & 0x7F); break;        // the next background, 7 wraps to 0
    case CMD_SHIFT_F2: a = uint8_t((a - 0x10) & 0x7F); break;  // the previous one, 0 wraps to 7
    case CMD_TAB: a = uint8_t((a & 0xF0) | ((a + 1) & 0x0F)); break;
    case CMD_BACKTAB: a = uint8_t((a & 0xF0) | ((a - 1) & 0x0F)); break;
    case CMD_F10: colour_defaults(); break;
    case CMD_ALT_F7: table[COLOUR_HOTKEY] = uint8_t((table[COLOUR_HOTKEY] + 1) & 0x0F); break;
    case CMD_ALT_F8: table[COLOUR_HOTKEY] = uint8_t(table[COLOUR_HOTKEY] + 0x10); break;
    case CMD_ALT_F9: table[COLOUR_SHADOW] = uint8_t((table[COLOUR_SHADOW] + 1) & 0x0F); break;
    case CMD_ALT_F10: table[COLOUR_SHADOW] = uint8_t(table[COLOUR_SHADOW] + 0x10); break;
    default: return false;
  }
  return true;
}

void colour_dialog() {
  apply_colour_table();
  int row = 0;
  for (;;) {
    draw_preview(row);
    g.screen.menu_path = PATH_COLOUR_ROLES;
    g.screen.help_topic = uint16_t(TOPIC_COLOUR_ROLE + row);
    read_key();
    int16_t cmd = g.screen.command;
    const char* letter = g.screen.letter ? std::strchr(role_letters, g.screen.key_char) : nullptr;
    if (letter) {
      row = int(letter - role_letters);
    } else if (cmd == CMD_UP) {
      row = (row + ROLES - 1) % ROLES;
    } else if (cmd == CMD_DOWN || cmd == CMD_ENTER) {
      row = (row + 1) % ROLES;
    } else if (cmd == CMD_ESC || cmd == CMD_ALT_TAP) {
      return;
    } else if (change_colours(cmd, row)) {
      apply_colour_table();
    }
  }
}

static void monochrome_box() {
  uint8_t attr = g.setup.attr[COLOUR_MESSAGE];
  static const struct {
    int row;
    const char* text;
  } lines[] = {
      {9, "Error !"},
      {10, "Can not setup color."},
      {11, "This display is monochrome CRT."},
      {13, "Press any key."},
  };
  beep(2);
  save_layer(MESSAGE_LAYER);
  draw_box(MESSAGE_LAYER, 20, 8, 40, 7, attr);
  for (const auto& line : lines) {
    char centred[39];
    centre_text(line.text, centred, 38);
    put_text(MESSAGE_LAYER, 21, line.row, centred);
  }
  draw_shadow(MESSAGE_LAYER, 20, 8, 40, 7);
  put_status_row(MESSAGE_LAYER, "", "");
  show_layer(MESSAGE_LAYER);
  wait_any_key();
}

void display_colour_dialog() {
  if (g.screen.mono) {
    monochrome_box();
    set_colour_mode(COLOUR_MODE_BLACK_WHITE);
    g.screen.command = CMD_ESC;
    return;
  }
  int mode = g.setup.colour_mode == COLOUR_MODE_COLOR ? COLOUR_MODE_COLOR : COLOUR_MODE_BLACK_WHITE;
  for (;;) {
    save_layer(MODE_LAYER);
    draw_mode_scene(MODE_LAYER, mode);
    show_layer(MODE_LAYER);
    // While Color is highlighted F1 gives the list of the colour roles.
    g.screen.menu_path = mode == COLOUR_MODE_COLOR ? PATH_COLOUR_ROLES : PATH_DISPLAY_COLOUR;
    g.screen.help_topic = mode == COLOUR_MODE_COLOR ? TOPIC_INDEX : TOPIC_BLACK_COLOUR;
    read_key();
    int16_t cmd = g.screen.command;
    if (cmd == CMD_LEFT || cmd == CMD_RIGHT || cmd == CMD_F2 || cmd == CMD_SHIFT_F2) {
      mode = !mode;
      continue;
    }
    if (cmd == CMD_ESC || cmd == CMD_ALT_TAP) return;
    if (cmd == CMD_KEY_C)
      mode = COLOUR_MODE_COLOR;
    else if (cmd == CMD_KEY_B)
      mode = COLOUR_MODE_BLACK_WHITE;
    else if (cmd != CMD_ENTER)
      continue;

    set_colour_mode(mode);
    if (mode == COLOUR_MODE_BLACK_WHITE) {
      draw_preview(0);
      g.screen.command = CMD_ESC;
      return;
    }
    colour_dialog();
    if (g.screen.command != CMD_ALT_TAP) return;
  }
}
