// SPDX-License-Identifier: GPL-3.0-or-later
// The test and tuning requests, on the exchange rules of the programming protocol: separate
// sends, the short silence limit unless stated, an acknowledge ending each request.
#include "link/test_requests.hpp"

#include <cstring>

#include "core/state.hpp"
#include "link/protocol.hpp"
#include "link/serial_link.hpp"
#include "model/image.hpp"
#include "model/layout.hpp"

constexpr uint8_t SELECT_CHANNEL = 'C';
constexpr uint8_t SET_TONE = 'S';
constexpr uint8_t KEY = 'K';
constexpr uint8_t KEY_PRESS = 0x01, KEY_RELEASE = 0x02;
constexpr uint8_t KEY_TRANSMIT = 0x11;
constexpr uint8_t KEY_TEST = 0x16;  // pressed and released once as the test state begins
constexpr uint8_t KEY_PAIR_FIRST = 0x13, KEY_PAIR_SECOND = 0x17;
constexpr uint8_t DEVIATION_MODE = 'n';
constexpr uint8_t READ = 'R';
constexpr uint16_t CLOSING_BLOCK = TUNING_BLOCK + BLOCK_LENGTH;

// Each tuning item's request: its command letter, the key that selects it and how often, the
// first byte of its three-byte answer (0: the acknowledge alone), and whether 'n' goes first.
struct TuningRequest {
  uint8_t letter, key, presses, answer;
  bool deviation;
};
static const TuningRequest tuning_requests[TUNING_ITEMS] = {
    {'f', 0x17, 1, 0, false},   {'P', 0x11, 1, 0, false},   {'B', 0x16, 1, 'b', false},
    {'M', 0x12, 1, 'G', false}, {'m', 0x12, 2, 'G', false}, {'Q', 0x14, 1, 0, true},
    {'D', 0x15, 1, 0, true},
};

int test_select_channel(int entry) {
  return radio_send_byte(SELECT_CHANNEL) || radio_send_byte(uint8_t(entry + 1)) || radio_expect(RADIO_ACK);
}

int test_set_tone(const uint8_t tone[2]) {
  uint8_t bytes[2] = {tone[0], tone[1]};
  double value = (tone[0] >> 4) * 100 + (tone[0] & 0x0F) * 10 + (tone[1] >> 4) + (tone[1] & 0x0F) * 0.1;
  if (value == 0.0) bytes[0] = bytes[1] = 0xFF;  // no tone
  return radio_send_byte(SET_TONE, true) || link_send(bytes, 2, false) || radio_expect(RADIO_ACK);
}

int test_transmit(int on) {
  return radio_send_byte(KEY) || radio_send_byte(KEY_TRANSMIT) ||
         radio_send_byte(on ? KEY_PRESS : KEY_RELEASE, true) || radio_expect(RADIO_ACK);
}

int test_read_channels() {
  g.link.long_answer = 0;
  uint8_t* image = g.model.image;
  for (int address = entry_offset(0); address < entry_offset(ENTRY_COUNT); address += BLOCK_LENGTH) {
    if (link_watch.between_bytes) link_watch.between_bytes();
    if (radio_read_block(uint16_t(address), image + address)) return CHANNELS_LINK_FAILED;
  }
  for (int k = 0; k < ENTRY_COUNT; k++) {
    const uint8_t* radio = image + entry_offset(k);
    bool radio_empty = radio[0] == ERASED && radio[1] == ERASED && radio[2] == ERASED && radio[3] == ERASED;
    if (!frequency_is_empty(ENTRY_FIRST_SLOT + k, 0) && !radio_empty) return CHANNELS_FOUND;
  }
  return CHANNELS_NONE;
}

// 'K', the key and how it goes, in one send.
static int key_at_once(uint8_t key, uint8_t how) {
  const uint8_t bytes[3] = {KEY, key, how};
  return link_send(bytes, 3, false) || radio_expect(RADIO_ACK);
}

// 'K' paced, then the key and how it goes.
static int key_after_pause(uint8_t key, uint8_t how) {
  const uint8_t bytes[2] = {key, how};
  return radio_send_byte(KEY, true) || link_send(bytes, 2, false) || radio_expect(RADIO_ACK);
}

int test_enter() {
  uint8_t* image = g.model.image;
  if (radio_read_block(TUNING_BLOCK, image + TUNING_BLOCK) ||
      radio_read_block(CLOSING_BLOCK, image + CLOSING_BLOCK))
    return 1;
  std::memcpy(g.model.edit + TUNING_BLOCK, image + TUNING_BLOCK, 2 * BLOCK_LENGTH);
  if (radio_send_maker_word()) return 1;
  return key_at_once(KEY_TEST, KEY_PRESS) || key_at_once(KEY_TEST, KEY_RELEASE);
}

int test_leave() {
  const uint8_t address[2] = {uint8_t(CLOSING_BLOCK >> 8), uint8_t(CLOSING_BLOCK)};
  if (radio_send_byte(READ, true) || link_send(address, 2, false)) return 1;
  wait_bios_tick();
  if (radio_send_byte(BLOCK_LENGTH)) return 1;
  return radio_block_answer(CLOSING_BLOCK, g.model.image + CLOSING_BLOCK);
}

int tune_key_pair() {
  g.link.long_answer = 1;
  int failed = key_after_pause(KEY_PAIR_FIRST, KEY_PRESS) || key_after_pause(KEY_PAIR_SECOND, KEY_PRESS) ||
               key_after_pause(KEY_PAIR_FIRST, KEY_RELEASE) || key_after_pause(KEY_PAIR_SECOND, KEY_RELEASE);
  g.link.long_answer = 0;
  return failed;
}

int tune_prepare_item(int item) {
  const TuningRequest& r = tuning_requests[item];
  if (r.deviation && (radio_send_byte(DEVIATION_MODE) || radio_expect(RADIO_ACK))) return 1;
  for (int i = 0; i < r.presses; i++)
    if (key_after_pause(r.key, KEY_PRESS) || key_after_pause(r.key, KEY_RELEASE)) return 1;
  return 0;
}

int tune_send_value(int item) {
  const TuningRequest& r = tuning_requests[item];
  if (radio_send_byte(r.letter) || radio_send_byte(g.model.edit[g.test.tuning_items[item]])) return 1;
  if (!r.answer) return radio_expect(RADIO_ACK);
  uint8_t answer[3];  // the middle byte is the radio's own
  return link_receive(answer, 3) || answer[0] != r.answer || answer[2] != RADIO_ACK;
}
