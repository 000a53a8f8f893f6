// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/optional_features.hpp"

#include <cstdio>
#include <cstdlib>

#include "core/hooks.hpp"
#include "core/state.hpp"
#include "model/image.hpp"
#include "model/layout.hpp"
#include "model/model_code.hpp"
#include "screen/help_context.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "screen/layer_numbers.hpp"

// Runs a loop that edits eight option settings directly in the edit data. Each pass redraws the
// box, takes a key or a line of typed text for the selected field, and applies it before the next
// redraw shows the result. The first four fields are numbers with a byte each; the other four are
// two-state switches, three of them bits of one shared byte and one a separate flag that is also
// copied into the used slots. The selection is held in the global editor state. Changes take
// effect at once, so leaving the dialog restores only the screen.
constexpr int BEHIND_LAYER = LAYER_EDITOR, DIALOG_LAYER = LAYER_EDITOR + 1;
constexpr int BOX_X = 15, BOX_Y = 7, BOX_WIDTH = 38, BOX_HEIGHT = 12;
constexpr int FIRST_ROW = 10, LABEL_X = 18, LABEL_WIDTH = 20, VALUE_X = 42, SECONDS_X = 46;
// The order is relied on: the values index fields, offsets and counts, and the comparisons with
// FIELD_RESET and FIELD_SQUELCH take the times as the first three fields and the typed numbers as
// the first four.
enum {
  FIELD_TOT,
  FIELD_REKEY,
  FIELD_RESET,
  FIELD_SQUELCH,
  FIELD_BEEP,
  FIELD_BATTERY,
  FIELD_LOCKOUT,
  FIELD_SELF_PROGRAMMING
};

// hot_x is a screen column: the box starts at 15, so the letter at offset 8 of the reset row
// stands at 23. edit_width can be less than width, since "Off" needs three places but 60 and 15
// only two.
static const struct Field {
  const char* line;
  char hot;
  int hot_x;
  int width;            // of the value between its brackets
  int edit_width;       // of the line editor (fields 0..3)
  int highlight_width;  // of the value, from its bracket (fields 4..7)
  int limit;            // the largest value typed (fields 0..3)
} fields[FEATURE_COUNT] = {
    {"\xBA  Time out timer (TOT) : [   ]s     \xBA", 'T', 18, 3, 3, 0, 300},
    {"\xBA  tOt rekey time       : [   ]s     \xBA", 'O', 19, 3, 2, 0, 60},
    {"\xBA  tot rEset time       : [   ]s     \xBA", 'E', 23, 3, 2, 0, 15},
    {"\xBA  Squelch level        : [ ]        \xBA", 'S', 18, 1, 1, 0, 9},
    {"\xBA  Beep tone            : [   ]      \xBA", 'B', 18, 3, 0, 5, 0},
    {"\xBA  bAttery save         : [       ]  \xBA", 'A', 19, 7, 0, 9, 0},
    {"\xBA  busy channel Lockout : [   ]      \xBA", 'L', 31, 3, 0, 5, 0},
    {"\xBA  self-Programming     : [       ]  \xBA", 'P', 23, 7, 0, 8, 0},
};

// The stored byte of fields 0..3.
static uint8_t& stored(int field) {
  // There are four entries, so field must be 0..3. The caller gets a reference, and assigning to
  // it changes the edit data.
  static const int offsets[] = {TOT_TIMER, TOT_REKEY, TOT_RESET, SQUELCH_LEVEL};
  return g.model.edit[offsets[field]];
}

void feature_text(int field, char* text) {
  const uint8_t bits = g.model.edit[FEATURE_BITS];
  const char* word = "";
  switch (field) {
    case FIELD_TOT:
    case FIELD_REKEY:
    case FIELD_RESET: {
      uint8_t& value = stored(field);
      // value is a reference, so this writes to the edit data too; later steps up or down then
      // start from 0 and not from 255.
      if (value == ERASED) value = 0;
      if (value == 0) {
        word = "Off";
      } else if (field != FIELD_TOT) {
        std::snprintf(text, FEATURE_TEXT_SIZE, "%d", value);
        return;
      } else if (value <= 10) {
        // The timer is stored in steps of 30 seconds: 1 shows as 30 and 10 as 300.
        std::snprintf(text, FEATURE_TEXT_SIZE, "%d", value * 30);
        return;
      }
      break;
    }
    case FIELD_SQUELCH: std::snprintf(text, FEATURE_TEXT_SIZE, "%d", stored(field)); return;
    case FIELD_BEEP: word = bits & FEATURE_BEEP ? "Yes" : "No "; break;
    case FIELD_BATTERY: word = bits & FEATURE_BATTERY_SAVE ? "Enable " : "Disable"; break;
    // The flag has the opposite sense to the text: 0 means the lockout is on.
    case FIELD_LOCKOUT: word = g.model.lockout_flag == 0 ? "Yes" : "No "; break;
    case FIELD_SELF_PROGRAMMING: word = bits & FEATURE_SELF_PROGRAMMING ? "Enable " : "Disable"; break;
  }
  std::snprintf(text, FEATURE_TEXT_SIZE, "%s", word);
}

// The destination "E2" locks the time-out timer and its rekey and reset times.
static bool locked(int field) { return field <= FIELD_RESET && destination_is("E2"); }
static bool line_edited(int field) { return field <= FIELD_SQUELCH && !locked(field); }

static void draw_dialog(int selected) {
  uint8_t attr = g.setup.attr[COLOUR_WINDOW], highlight = g.setup.attr[COLOUR_HIGHLIGHT];
  save_layer(DIALOG_LAYER);
  // Starts again from the screen saved before the dialog opened, so the former highlight does not
  // stay behind when the selection moves.
  copy_layer(DIALOG_LAYER, BEHIND_LAYER);
  draw_box(DIALOG_LAYER, BOX_X, BOX_Y, BOX_WIDTH, BOX_HEIGHT, attr);
  put_text(DIALOG_LAYER, BOX_X, 8, "\xBA          Optional Feature          \xBA");
  put_line(DIALOG_LAYER, BOX_X, 9, BOX_WIDTH, BOX_TEE);
  for (int i = 0; i < FEATURE_COUNT; i++) {
    const Field& f = fields[i];
    int y = FIRST_ROW + i;
    char text[FEATURE_TEXT_SIZE];
    feature_text(i, text);
    put_text(DIALOG_LAYER, BOX_X, y, f.line);
    put_hotkey_letter(DIALOG_LAYER, f.hot_x, y, attr, uint8_t(f.hot));
    put_field_text(DIALOG_LAYER, VALUE_X, y, f.width, text);
    // "Off" takes no unit, so the s is blanked. feature_text has to run first, because it turns an
    // erased byte into the 0 tested here.
    if (i <= FIELD_RESET && stored(i) == 0) put_text(DIALOG_LAYER, SECONDS_X, y, " ");
  }
  const Field& f = fields[selected];
  set_attrs(DIALOG_LAYER, LABEL_X, FIRST_ROW + selected, highlight, LABEL_WIDTH);
  // Only the switches have a highlight width; for a number field just the label is highlighted
  // here.
  if (f.highlight_width)
    set_attrs(DIALOG_LAYER, VALUE_X - 1, FIRST_ROW + selected, highlight, f.highlight_width);
  draw_shadow(DIALOG_LAYER, BOX_X, BOX_Y, BOX_WIDTH, BOX_HEIGHT);
  if (locked(selected))
    put_status_row(DIALOG_LAYER, "\x18,\x19:Move  Alt:Abort  Esc:Main", "");
  else if (selected <= FIELD_SQUELCH)
    put_status_row(DIALOG_LAYER, "\x18,\x19:Move  Space,F2:Up  Enter:Input  Alt:Abort  Esc:Main",
                   "Space,F2:Down");
  else
    put_status_row(DIALOG_LAYER, "\x18,\x19:Move  Space,F2:Select  Alt:Abort  Esc:Main", "Space,F2:Select");
  show_layer(DIALOG_LAYER);
}

// A typed value of fields 0..3, held to the field's limit with one beep.
static void store_typed(int field, const char* text) {
  // Text that does not start with a number converts to 0, so Enter on an unchanged "Off" keeps the
  // field off.
  unsigned long a = std::strtoul(text, nullptr, 10);
  const int limit = fields[field].limit;
  if (a > unsigned(limit)) {
    beep(1);
    a = unsigned(limit);
  }
  // The division drops the remainder: 100 is stored as 3 and shown as 90, and anything below 30
  // becomes "Off".
  stored(field) = uint8_t(field == FIELD_TOT ? a / 30 : a);
}

// The busy channel lockout flag and bit 0 of the option bits of every used slot with it.
static void toggle_lockout() {
  // Flips bit 0 only. Each used slot then takes that bit whatever it held before, while its other
  // option bits stay as they are.
  g.model.lockout_flag ^= 1;
  for (int s = 0; s < SLOT_COUNT; s++) {
    if (frequency_is_empty(s, 0)) continue;
    uint8_t& options = g.model.edit[slot_offset(s) + CH_OPTIONS];
    options = uint8_t((options & ~OPTION_LOCKOUT_OFF) | (g.model.lockout_flag & OPTION_LOCKOUT_OFF));
  }
}

// Space or F2 (up by one) and Shift with them (down by one) on the selected field.
static void change(int field, bool up, const char* text) {
  // The number of states of fields 0..2, one more than the largest stored value: 10 timer steps,
  // 60 and 15 seconds.
  static const int counts[] = {11, 61, 16};
  uint8_t& bits = g.model.edit[FEATURE_BITS];
  switch (field) {
    case FIELD_TOT:
    case FIELD_REKEY:
    case FIELD_RESET: {
      if (locked(field)) return;
      int n = counts[field];
      // Going down adds n - 1 so that the sum cannot be negative: the timer goes from 0 to (0 +
      // 10) % 11 = 10, which is 300 seconds.
      stored(field) = uint8_t((stored(field) + (up ? 1 : n - 1)) % n);
      return;
    }
    case FIELD_SQUELCH: {
      // From the text in the editor; a value above 9 counts as 9 going up, as 0 going down.
      unsigned long a = std::strtoul(text, nullptr, 10);
      if (up)
        stored(field) = uint8_t(a >= 9 ? 0 : a + 1);
      else
        stored(field) = uint8_t(a == 0 || a > 9 ? 9 : a - 1);
      return;
    }
    case FIELD_BEEP: bits ^= FEATURE_BEEP; return;
    case FIELD_BATTERY: bits ^= FEATURE_BATTERY_SAVE; return;
    case FIELD_LOCKOUT: toggle_lockout(); return;
    case FIELD_SELF_PROGRAMMING: bits ^= FEATURE_SELF_PROGRAMMING; return;
  }
}

void run_optional_feature() {
  uint8_t& field = g.editors.feature_field;
  g.screen.menu_path = PATH_OPTIONAL_FEATURE;
  save_layer(BEHIND_LAYER);
  for (;;) {
    // Must come before field is used as an index into fields.
    if (field >= FEATURE_COUNT) field = 0;
    g.screen.help_topic = uint16_t(field + TOPIC_TIME_OUT_TIMER);
    draw_dialog(field);
    char text[FEATURE_TEXT_SIZE];
    int result = -1;
    // Settled before the hot letters below can change field, so that edited and text belong to the
    // same field.
    const bool edited = line_edited(field);
    if (edited) {
      feature_text(field, text);
      // Where the editor has two places this cuts "Off" to "Of", which still converts to 0.
      text[fields[field].edit_width] = 0;
      g.screen.f2_leave = 1;
      result = line_editor(VALUE_X, FIRST_ROW + field, g.setup.attr[COLOUR_WINDOW], fields[field].edit_width,
                           INPUT_DECIMAL, text);
      g.screen.f2_leave = 0;
    } else {
      read_key();
    }
    for (int i = 0; i < FEATURE_COUNT; i++)
      if (g.screen.key_char == uint8_t(fields[i].hot)) field = uint8_t(i);
    switch (g.screen.command) {
      case CMD_ESC:
      case CMD_ALT_TAP: show_layer(BEHIND_LAYER); return;
      case CMD_F2:
      // text is filled only when the line editor ran. Squelch is the one field whose change reads
      // it, and squelch is never locked.
      case CMD_SHIFT_F2: change(field, g.screen.command == CMD_F2, edited ? text : ""); break;
      case CMD_UP: field = uint8_t((field + FEATURE_COUNT - 1) % FEATURE_COUNT); break;
      case CMD_ENTER:
        // With a result of -1 nothing is stored, but Enter still moves on to the next field, from
        // the last one back to the first.
        if (edited && result != -1) store_typed(field, text);
        field = uint8_t((field + 1) % FEATURE_COUNT);
        break;
      case CMD_DOWN: field = uint8_t((field + 1) % FEATURE_COUNT); break;
    }
  }
}
