// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes and the Ok/Cancel and Retry/Cancel choice dialogs, centred on the screen.
#include <cstdio>
#include "screen/boxes.hpp"

#include <cstring>

#include "core/hooks.hpp"
#include "core/state.hpp"
#include "host/files.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "screen/help_context.hpp"
#include "screen/layer_numbers.hpp"

constexpr int BOX_LAYER = LAYER_BOX;
constexpr int BOX_X = 20, BOX_WIDTH = 40, BOX_TEXT_X = 21, BOX_TEXT_WIDTH = 38;
constexpr uint8_t ERROR_LAYOUT = 100;  // the Retry/Cancel attribute that asks for the error layout

static const char DIALOG_STATUS[] = "<-,->,Space,F2:Move  Enter:Select  Alt:Abort  Esc:Main";
static const char DIALOG_SHIFT_STATUS[] = "Space,F2:Move";

static void put_centred(int n, int x, int y, int width, const uint8_t* attr, const char* text) {
  char buf[48];
  centre_text(text, buf, width);
  if (attr)
    put_coloured_text(n, x, y, *attr, buf);
  else
    put_text(n, x, y, buf);
}

// A 40-cell box from column 20, rows top..bottom, with its shadow.
static void message_frame(int top, int bottom, uint8_t attr) {
  draw_box(BOX_LAYER, BOX_X, top, BOX_WIDTH, bottom - top + 1, attr);
  draw_shadow(BOX_LAYER, BOX_X, top, BOX_WIDTH, bottom - top + 1);
  put_status_row(BOX_LAYER, "", "");
}

void info_box(const char* text1, const char* text2) {
  uint8_t attr = g.setup.attr[COLOUR_WINDOW];
  uint8_t blink = uint8_t(attr ^ 0x80);
  save_layer(BOX_LAYER);
  message_frame(8, text2[0] ? 13 : 12, attr);
  put_centred(BOX_LAYER, BOX_TEXT_X, 10, BOX_TEXT_WIDTH, &blink, text1);
  if (text2[0]) put_centred(BOX_LAYER, BOX_TEXT_X, 11, BOX_TEXT_WIDTH, &blink, text2);
  show_layer(BOX_LAYER);
}

void notice_box(const char* text1, const char* text2) {
  beep(1);
  save_layer(BOX_LAYER);
  message_frame(8, 13, g.setup.attr[COLOUR_WINDOW]);
  put_centred(BOX_LAYER, BOX_TEXT_X, 10, BOX_TEXT_WIDTH, nullptr, text1);
  put_centred(BOX_LAYER, BOX_TEXT_X, 11, BOX_TEXT_WIDTH, nullptr, text2);
  show_layer(BOX_LAYER);
  wait_any_key();
}

void error_box(const char* text, int kind) {
  beep(2);
  save_layer(BOX_LAYER);
  message_frame(8, 13, g.setup.attr[COLOUR_MESSAGE]);
  put_centred(BOX_LAYER, BOX_TEXT_X, 9, BOX_TEXT_WIDTH, nullptr, "Error !!");
  if (kind == 3) put_centred(BOX_LAYER, BOX_TEXT_X, 10, BOX_TEXT_WIDTH, nullptr, "Model name mismatch");
  if (kind == 4) put_centred(BOX_LAYER, BOX_TEXT_X, 10, BOX_TEXT_WIDTH, nullptr, "There is no COM2 port.");
  put_centred(BOX_LAYER, BOX_TEXT_X, 11, BOX_TEXT_WIDTH, nullptr, text);
  if (kind != 0) put_centred(BOX_LAYER, BOX_TEXT_X, 12, BOX_TEXT_WIDTH, nullptr, "Press any key.");
  show_layer(BOX_LAYER);
}

void path_error_box(const char* path) {
  char shown[30];  // the 29 cells between the brackets from column 26
  beep(2);
  save_layer(BOX_LAYER);
  message_frame(8, 15, g.setup.attr[COLOUR_MESSAGE]);
  put_text(BOX_LAYER, BOX_X, 10, "\xBA               Error !!               \xBA");
  put_text(BOX_LAYER, BOX_X, 12, "\xBA        Drive or Path not found.      \xBA");
  put_text(BOX_LAYER, BOX_X, 13, "\xBA            Press any key.            \xBA");
  put_text(BOX_LAYER, BOX_X, 14, "\xBA   [                              ]   \xBA");
  strncpy(shown, path, sizeof shown - 1);
  shown[sizeof shown - 1] = 0;
  put_text(BOX_LAYER, 26, 14, shown);
  show_layer(BOX_LAYER);
}

void file_not_found_box() { error_box("File not found. Press any key.", 0); }
void disk_full_box() { error_box("Disk Full. Press any key.", 0); }
void critical_error_box(int code) {
  error_box(code == 1 ? "Write Protect. Press any key." : "Disk not inserted. Press any key.", 0);
}
void show_critical_error() {
  critical_error_box(critical_error());
  wait_any_key();
  clear_critical_error();
}
void help_missing_box() { error_box("Help file not found. Press any key.", 0); }
void invalid_data_box() { error_box("Invalid Data. Press any key.", 0); }
void com_fallback_box() { error_box("COM1 port now selected.", 4); }

// One choice dialog: its box, texts and buttons, and the key that chooses its first button.
struct Dialog {
  int x, width, top, bottom;
  uint8_t attr;
  const char *text1, *text2;
  int text_x, text_width, text1_row, text2_row;  // text2_row -1: the second text is not shown
  int button_row;
  const char* buttons;
  int16_t yes_key;
  uint8_t yes_letter;
  int yes_x, yes_len, no_x, no_len;  // the "Ok"/"Retry" and "Cancel" words
  bool alt_cancels;                  // a tap of Alt chooses Cancel, else it puts the screen back
};

static void draw_dialog(int n, const Dialog& d, int choice, const char* status) {
  save_layer(n);
  draw_box(n, d.x, d.top, d.width, d.bottom - d.top + 1, d.attr);
  put_text(n, d.x, d.button_row, d.buttons);
  put_hotkey_letter(n, d.yes_x, d.button_row, d.attr, d.yes_letter);
  put_hotkey_letter(n, d.no_x, d.button_row, d.attr, 'C');
  uint8_t highlight = g.setup.attr[COLOUR_HIGHLIGHT];
  if (choice)
    set_attrs(n, d.yes_x, d.button_row, highlight, d.yes_len);
  else
    set_attrs(n, d.no_x, d.button_row, highlight, d.no_len);
  draw_shadow(n, d.x, d.top, d.width, d.bottom - d.top + 1);
  put_status_row(n, status, DIALOG_SHIFT_STATUS);
  put_centred(n, d.text_x, d.text1_row, d.text_width, nullptr, d.text1);
  if (d.text2_row >= 0) put_centred(n, d.text_x, d.text2_row, d.text_width, nullptr, d.text2);
  show_layer(n);
}

// Layer n keeps the screen behind, n + 1 takes each picture of the dialog.
static int run_dialog(int n, const Dialog& d, int choice) {
  // A note for this dialog takes the place of its key help.
  char status[sizeof g.screen.status_note];
  snprintf(status, sizeof status, "%s", g.screen.status_note[0] ? g.screen.status_note : DIALOG_STATUS);
  g.screen.status_note[0] = 0;
  save_layer(n);
  for (;;) {
    draw_dialog(n + 1, d, choice, status);
    read_key();
    int16_t cmd = g.screen.command;
    if (cmd == CMD_F2 || cmd == CMD_SHIFT_F2 || cmd == CMD_LEFT || cmd == CMD_RIGHT) {
      choice = !choice;
    } else if (cmd == CMD_ENTER) {
      break;
    } else if (cmd == d.yes_key || cmd == CMD_KEY_C || (cmd == CMD_ALT_TAP && d.alt_cancels)) {
      choice = cmd == d.yes_key;
      break;
    } else if (cmd == CMD_ALT_TAP) {
      show_layer(n);
      return 0;
    } else if (cmd == CMD_ESC) {
      discard_layer(n);  // the last picture stays
      return 0;
    }
  }
  draw_dialog(n + 1, d, choice, status);
  if (choice)
    show_layer(n);
  else
    discard_layer(n);  // the caller redraws over the dialog
  return choice;
}

int ok_cancel(int n, uint8_t attr, const char* text1, const char* text2, int choice) {
  int two = text1[0] && text2[0];
  Dialog d{23,
           36,
           8 - two,
           13 + two,
           attr,
           text1,
           text2,
           24,
           34,
           10 - two,
           two ? 11 : -1,
           12 + two,
           "\xBA       [ Ok ]    [ Cancel ]       \xBA",
           CMD_KEY_O,
           'O',
           33,
           2,
           43,
           6,
           false};
  // The Load, Print and eXit questions of the File menu start on Ok.
  uint16_t topic = g.screen.help_topic;
  if (topic == TOPIC_LOAD || topic == TOPIC_PRINT || topic == TOPIC_EXIT) choice = 1;
  choice = run_dialog(n, d, choice);
  g.screen.key_char = 0;
  return choice;
}

// With attr 100 the box takes the general message color and the error layout: text 1 is the
// title on row 8, text 2 the question on row 10.
int retry_cancel(int n, uint8_t attr, const char* text1, const char* text2, int choice) {
  int two = text1[0] && text2[0];
  bool error = attr == ERROR_LAYOUT;
  Dialog d{20,
           42,
           8 - two,
           13 + two,
           error ? g.setup.attr[COLOUR_MESSAGE] : attr,
           text1,
           text2,
           21,
           40,
           error ? 8 : 10 - two,
           error ? 10
           : two ? 11
                 : -1,
           11 + two,
           "\xBA        [ Retry ]     [ Cancel ]        \xBA",
           CMD_KEY_R,
           'R',
           31,
           5,
           45,
           6,
           true};
  return run_dialog(n, d, choice);
}
