// SPDX-License-Identifier: GPL-3.0-or-later
// The way into the test mode: the link of the test kind, the radio's frequency table and tuning
// data, then the screen; every link failure offers a retry with a fresh link.
#include <cstdint>

#include "core/hooks.hpp"
#include "core/state.hpp"
#include "link/protocol.hpp"
#include "link/serial_link.hpp"
#include "link/test_requests.hpp"
#include "link/transfer.hpp"
#include "model/image.hpp"
#include "screen/boxes.hpp"
#include "screen/help_context.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "testmode/test_mode.hpp"
#include "screen/layer_numbers.hpp"

constexpr int WAIT_LAYER = LAYER_TEST_WAIT, DIALOG_LAYER = LAYER_RADIO_RETRY;

int check_connection(uint8_t attr) {
  beep(2);
  show_link_reason();  // why the port would not open, or that the cable was pulled
  if (retry_cancel(DIALOG_LAYER, attr, "Error !!", "Check connection. Retry or Cancel ?", 1)) return 1;
  // The radio must not be left transmitting: one last transmit off, whatever comes of it.
  if (g.test.transmit) test_transmit(0);
  g.test.transmit = 0;
  return 0;
}

void run_tuning_print() {
  g.screen.command = CMD_F5;
  run_hot_keys();
}

enum Readiness { READY, NOT_CONNECTED, LINK_FAILED, NO_TEST_FREQUENCY, NOT_THIS_RADIO };

// The link of the test kind, the radio's frequency table, then its tuning data and test state.
static Readiness get_ready() {
  int r = radio_connect(CONNECT_TEST);
  if (r == CONNECT_NOT_THIS_RADIO) return NOT_THIS_RADIO;
  if (r != CONNECT_OK) return NOT_CONNECTED;
  g.screen.menu_path = PATH_TEST_MODE;
  g.screen.help_topic = TOPIC_FREQUENCY_CHANNEL;
  int found = test_read_channels();
  if (found == CHANNELS_NONE) return NO_TEST_FREQUENCY;
  if (found != CHANNELS_FOUND || test_enter() != 0) return LINK_FAILED;
  return READY;
}

// One attempt: 1 when the user chose Retry.
static int attempt() {
  save_layer(WAIT_LAYER);  // the test mode window opens over the screen without the box
  info_box("Please wait for reading tuning data.", "");
  Readiness r = get_ready();
  if (r == READY) {
    show_layer(WAIT_LAYER);
    test_mode_screen();
    return 0;
  }
  show_layer(WAIT_LAYER);  // the box goes, so that nothing of it stays under the window after a Retry
  switch (r) {
    case NO_TEST_FREQUENCY:
      error_box("Test frequency is none.", 1);
      wait_any_key();
      return 0;
    case NOT_THIS_RADIO:
      error_box("Execute read from radio.", 3);
      wait_any_key();
      return 0;
    case NOT_CONNECTED: pack_image(); [[fallthrough]];
    default: return check_connection(ERROR_LAYOUT);
  }
}

void test_mode() {
  for (;;) {
    int retry = attempt();
    link_close();
    if (!retry) return;
  }
}
