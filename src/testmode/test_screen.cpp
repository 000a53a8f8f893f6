// SPDX-License-Identifier: GPL-3.0-or-later
// The test mode window: the radio on a frequency table entry (shown as its channel number) with
// an ST tone, its transmitter switched with Space or F2, and F10 into the tuning mode.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/hooks.hpp"
#include "core/state.hpp"
#include "link/test_requests.hpp"
#include "model/frequency.hpp"
#include "model/image.hpp"
#include "model/layout.hpp"
#include "screen/boxes.hpp"
#include "screen/help_context.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "testmode/test_mode.hpp"
#include "testmode/tones.hpp"
#include "screen/layer_numbers.hpp"

constexpr int BEHIND_LAYER = LAYER_TEST_WINDOW, WINDOW_LAYER = LAYER_TEST_WINDOW + 1,
              LEAVE_LAYER = LAYER_TEST_FAILURE;
constexpr int WINDOW_X = 18, WINDOW_Y = 2, WINDOW_WIDTH = 49, WINDOW_HEIGHT = 10;
constexpr int CHANNEL_X = 32, CHANNEL_Y = 5, SIGNALLING_X = 52, SIGNALLING_Y = 6;
constexpr int FREQUENCY_X = 25, RX_Y = 7, TX_Y = 8, TONE_X = 42, MARK_X = 21;
constexpr int FIELD_WIDTH = 2;
constexpr int CHANNEL_FIELD = 0, SIGNALLING_FIELD = 1;
constexpr int HIGHEST_SIGNALLING = TONE_TABLE_SIZE - 1;

static const char STATUS[] = "<-,->:Move \x18:Up \x19:Down Enter:Input Space,F2:Tx On/Off Alt:Abort Esc:Main";
static const char SHIFT_STATUS[] = "Space,F2:Tx On/Off";

// A field's text: the number, which has two digits at most.
static void put_number(char* text, unsigned n) { std::snprintf(text, 3, "%u", n % 100); }

static bool usable(int entry) { return !frequency_is_empty(ENTRY_FIRST_SLOT + entry, 0); }

static uint8_t message_attr() { return g.setup.attr[COLOUR_MESSAGE]; }

void mark_transmit(int n) {
  uint8_t mark = g.setup.attr[COLOUR_BORDER], plain = g.setup.attr[COLOUR_WINDOW];
  set_attrs(n, MARK_X, RX_Y, g.test.transmit ? plain : mark, 2);
  set_attrs(n, MARK_X, TX_Y, g.test.transmit ? mark : plain, 2);
}

void draw_test_window(int n) {
  TestState& t = g.test;
  draw_box(n, WINDOW_X, WINDOW_Y, WINDOW_WIDTH, WINDOW_HEIGHT, g.setup.attr[COLOUR_WINDOW]);
  put_text(n, WINDOW_X, 3, "\xBA        Test Mode Channel & Signalling         \xBA");
  put_line(n, WINDOW_X, 4, WINDOW_WIDTH, BOX_TEE);
  put_text(n, WINDOW_X, 5, "\xBA     Channel[  ]                               \xBA");
  put_text(n, WINDOW_X, 6, "\xBA     Frequency        Signalling[  ]           \xBA");
  put_text(n, WINDOW_X, 7, "\xBA  RX [         ]MHz   [                     ]  \xBA");
  put_text(n, WINDOW_X, 8, "\xBA  TX [         ]MHz                            \xBA");
  put_text(n, WINDOW_X, 10, "\xBA  F10:Tuning Mode  F5:Print                    \xBA");
  put_text(n, CHANNEL_X, CHANNEL_Y, t.entry_text);
  put_text(n, SIGNALLING_X, SIGNALLING_Y, t.signalling_text);
  char text[FREQUENCY_TEXT_SIZE];
  format_frequency(ENTRY_FIRST_SLOT + t.entry, 0, text);
  put_text(n, FREQUENCY_X, RX_Y, text);
  format_frequency(ENTRY_FIRST_SLOT + t.entry, 1, text);
  put_text(n, FREQUENCY_X, TX_Y, text);
  char tone[6] = "None ";
  if (t.signalling) format_tone(t.signalling, tone);
  put_text(n, TONE_X, RX_Y, tone);
  mark_transmit(n);
  draw_shadow(n, WINDOW_X, WINDOW_Y, WINDOW_WIDTH, WINDOW_HEIGHT);
  put_status_row(n, STATUS, SHIFT_STATUS);
}

// The tone text and tone bytes of the signalling number shown.
static void take_tone() {
  format_tone(g.test.signalling, g.test.tone_text);
  tone_to_bytes(g.test.tone_text, g.test.tone_bytes);
}

// The groups of requests that go out together and are sent again together on Retry.
static int send_channel_and_tone() {
  return test_select_channel(g.test.entry) || test_set_tone(g.test.tone_bytes);
}
static int send_transmit_on() { return test_transmit(1); }
static int send_transmit_off() { return test_transmit(0); }
static int send_tone_transmit_off() { return test_set_tone(g.test.tone_bytes) || test_transmit(0); }
static int send_all_transmit_off() { return send_channel_and_tone() || test_transmit(0); }

// Sends the group until it goes through: 0; 1 when the user chose Cancel.
static int with_retry(int (*send)(), uint8_t attr) {
  while (send())
    if (!check_connection(attr)) return 1;
  return 0;
}

// Sends a group that ends with transmit off, then clears the transmit flag. The flag stays up
// until the radio took it, so that a Cancel meanwhile still takes the transmitter off.
static int with_retry_transmit_off(int (*send)(), uint8_t attr) {
  if (with_retry(send, attr)) return 1;
  g.test.transmit = 0;
  return 0;
}

// How a command ends the screen.
enum Outcome {
  GO_ON,
  LEAVE,          // layer 40 is discarded: the last picture stays
  LEAVE_SHOWING,  // layer 40 is shown again
  LEFT,           // the layers are dealt with already
};

// Space or F2: the transmitter on, on the channel and tone shown; or off again.
static Outcome toggle_transmit() {
  TestState& t = g.test;
  if (t.transmit) return with_retry_transmit_off(send_transmit_off, message_attr()) ? LEAVE : GO_ON;
  t.transmit = 1;
  t.sent_entry = t.entry;
  t.sent_signalling = t.signalling;
  take_tone();
  if (with_retry(send_channel_and_tone, ERROR_LAYOUT)) return LEAVE;
  return with_retry(send_transmit_on, message_attr()) ? LEAVE : GO_ON;
}

static Outcome enter_signalling() {
  TestState& t = g.test;
  long n = std::strtol(t.signalling_text, nullptr, 10);
  if (n > HIGHEST_SIGNALLING || n < 0) {
    beep(2);
    n = n < 0 ? 0 : HIGHEST_SIGNALLING;
  }
  put_number(t.signalling_text, unsigned(n));
  t.signalling = t.sent_signalling = uint8_t(n);
  take_tone();
  return with_retry_transmit_off(send_tone_transmit_off, message_attr()) ? LEAVE : GO_ON;
}

static Outcome enter_channel() {
  TestState& t = g.test;
  int n = int(std::strtol(t.entry_text, nullptr, 10)) & 0xFF;
  if (n < 1 || n > ENTRY_COUNT || !usable(n - 1)) {
    beep(2);
    n = t.entry + 1;
  }
  put_number(t.entry_text, unsigned(n));
  t.entry = t.sent_entry = uint8_t(n - 1);
  return with_retry_transmit_off(send_all_transmit_off, message_attr()) ? LEAVE : GO_ON;
}

// Up and Down take the transmitter off and change the value shown; nothing else is sent.
static Outcome step(int up) {
  TestState& t = g.test;
  if (t.transmit && with_retry_transmit_off(send_transmit_off, message_attr())) return LEAVE;
  if (t.field == SIGNALLING_FIELD) {
    t.signalling = uint8_t((t.signalling + (up ? 1 : HIGHEST_SIGNALLING)) % TONE_TABLE_SIZE);
  } else {
    for (int i = 0; i < ENTRY_COUNT; i++) {
      t.entry = uint8_t((t.entry + (up ? 1 : ENTRY_COUNT - 1)) % ENTRY_COUNT);
      if (usable(t.entry)) break;
    }
  }
  return GO_ON;
}

// Left and Right drop what was not sent and move to the other field.
static Outcome other_field() {
  TestState& t = g.test;
  t.entry = t.sent_entry;
  t.signalling = t.sent_signalling;
  t.field = t.field == CHANNEL_FIELD ? SIGNALLING_FIELD : CHANNEL_FIELD;
  return GO_ON;
}

static Outcome tuning_mode() {
  TestState& t = g.test;
  t.sent_entry = t.entry;
  t.sent_signalling = t.signalling;
  take_tone();
  if (t.transmit && with_retry_transmit_off(send_transmit_off, message_attr())) return LEAVE;
  if (with_retry(send_channel_and_tone, ERROR_LAYOUT)) return LEAVE;
  save_layer(WINDOW_LAYER);
  draw_test_window(WINDOW_LAYER);
  show_layer(WINDOW_LAYER);
  tuning_mode_menu();
  return GO_ON;
}

// Esc and Alt: transmit off, then the closing read (and transmit off again while the flag is still
// up); a tap of Alt ends on the screen behind.
static Outcome leave_test_mode(int16_t command) {
  TestState& t = g.test;
  for (;;) {
    if (t.transmit) {
      if (test_transmit(0) == 0) {
        t.transmit = 0;
      } else if (!check_connection(message_attr())) {
        g.screen.command = command;
        return LEAVE;
      }
    }
    if (test_leave() == 0) {
      // A transmit off that failed before a Retry is sent once more: the radio must not be left
      // transmitting.
      bool cancelled = t.transmit && with_retry_transmit_off(send_transmit_off, message_attr());
      g.screen.command = command;
      if (cancelled) return LEAVE;
      return command == CMD_ALT_TAP ? LEAVE_SHOWING : LEAVE;
    }
    save_layer(LEAVE_LAYER);
    if (check_connection(message_attr())) {
      show_layer(LEAVE_LAYER);
      continue;
    }
    discard_layer(BEHIND_LAYER);
    show_layer(LEAVE_LAYER);
    g.screen.command = command;
    return LEFT;
  }
}

static Outcome act(int16_t command) {
  bool signalling = g.test.field == SIGNALLING_FIELD;
  switch (command) {
    case CMD_F2:
    case CMD_SHIFT_F2: return toggle_transmit();
    case CMD_ENTER: return signalling ? enter_signalling() : enter_channel();
    case CMD_UP:
    case CMD_DOWN: return step(command == CMD_UP);
    case CMD_LEFT:
    case CMD_RIGHT: return other_field();
    case CMD_F5: run_tuning_print(); return GO_ON;
    case CMD_F10: return tuning_mode();
    case CMD_ESC:
    case CMD_ALT_TAP: return leave_test_mode(command);
    default: return GO_ON;
  }
}

static void edit_field() {
  TestState& t = g.test;
  ScreenState& s = g.screen;
  bool signalling = t.field == SIGNALLING_FIELD;
  s.help_topic = signalling ? TOPIC_SIGNALLING_TONE : TOPIC_FREQUENCY_CHANNEL;
  put_number(t.entry_text, unsigned(t.entry + 1));
  put_number(t.signalling_text, unsigned(t.signalling));
  save_layer(WINDOW_LAYER);
  draw_test_window(WINDOW_LAYER);
  show_layer(WINDOW_LAYER);
  s.f2_leave = 1;
  line_editor(signalling ? SIGNALLING_X : CHANNEL_X, signalling ? SIGNALLING_Y : CHANNEL_Y,
              g.setup.attr[COLOUR_WINDOW], FIELD_WIDTH, INPUT_NUMBER,
              signalling ? t.signalling_text : t.entry_text);
  s.f2_leave = 0;
}

void test_mode_screen() {
  TestState& t = g.test;
  g.screen.menu_path = PATH_TEST_MODE;
  g.screen.help_topic = TOPIC_INDEX;
  // A fresh window; the tuning item table, filled at start-up, stays.
  TestState fresh{};
  std::memcpy(fresh.tuning_items, t.tuning_items, sizeof fresh.tuning_items);
  t = fresh;
  while (t.entry < ENTRY_COUNT - 1 && !usable(t.entry)) t.entry++;
  t.sent_entry = t.entry;
  save_layer(BEHIND_LAYER);
  if (with_retry(send_channel_and_tone, ERROR_LAYOUT)) {
    discard_layer(BEHIND_LAYER);
    return;
  }
  for (;;) {
    edit_field();
    Outcome outcome = act(g.screen.command);
    if (outcome == GO_ON && t.abandon) outcome = LEAVE;
    if (outcome == GO_ON && g.screen.command == CMD_ESC) {
      test_leave();
      outcome = LEAVE;
    }
    if (outcome == LEAVE) discard_layer(BEHIND_LAYER);
    if (outcome == LEAVE_SHOWING) show_layer(BEHIND_LAYER);
    if (outcome != GO_ON) return;
  }
}
