// SPDX-License-Identifier: GPL-3.0-or-later
// The exchanges with the radio and the check of its type.
#include "link/protocol.hpp"

#include <cstring>

#include "core/state.hpp"
#include "link/serial_link.hpp"
#include "link/trace.hpp"
#include "model/layout.hpp"
#include "model/radio_models.hpp"

// Builds the radio's exchanges from link_send and link_receive, from single bytes up to the type
// check and whole-image transfers. An exchange stops at its first failed step and returns 1, so
// the || chains fix the order on the wire. Because link_send discards everything received earlier,
// an answer has to be taken in full before the next send.
constexpr uint8_t IDENTIFY = 0x02;
constexpr uint8_t READ = 'R';
constexpr uint8_t WRITE = 'W';

LinkWatch link_watch;

static const char MAKER_WORD[] = VRC38T_MAKER_WORD;  // a setting of the build; never shown

static int send_text(const char* text, bool paced = false) {
  return link_send(reinterpret_cast<const uint8_t*>(text), int(std::strlen(text)), paced);
}

int radio_send_byte(uint8_t b, bool paced) { return link_send(&b, 1, paced); }

int radio_expect(uint8_t wanted) {
  uint8_t b;
  // The receive is tested first, so b is compared only once it has been filled.
  return link_receive(&b, 1) != 0 || b != wanted;
}

int radio_identify(uint8_t answer[TYPE_ANSWER_LENGTH]) {
  if (radio_send_byte(IDENTIFY) || link_receive(answer, TYPE_ANSWER_LENGTH)) return 1;
  if (radio_send_byte(RADIO_ACK)) return 1;
  return radio_expect(RADIO_ACK);
}

int radio_enter_programming() {
  if (send_text("PROGRAM", true)) return 1;
  return radio_expect(RADIO_ACK);
}

// High byte first: 0x0128 goes out as 01 28.
static int send_address(uint16_t address) {
  const uint8_t bytes[2] = {uint8_t(address >> 8), uint8_t(address)};
  return link_send(bytes, 2, false);
}

int radio_read_block(uint16_t address, uint8_t* to) {
  if (radio_send_byte(READ) || send_address(address) || radio_send_byte(BLOCK_LENGTH)) return 1;
  return radio_block_answer(address, to);
}

// Kept apart from the request because test_leave sends its own paced one. The header must echo
// 'W', the address and the length; on a mismatch nothing is stored in to, while a later failure
// can leave it filled.
int radio_block_answer(uint16_t address, uint8_t* to) {
  uint8_t header[4];
  if (link_receive(header, 4)) return 1;
  if (header[0] != WRITE || header[1] != uint8_t(address >> 8) || header[2] != uint8_t(address) ||
      header[3] != BLOCK_LENGTH)
    return 1;
  if (link_receive(to, BLOCK_LENGTH) || radio_send_byte(RADIO_ACK)) return 1;
  return radio_expect(RADIO_ACK);
}

// Leaves the acknowledge to the caller, so write_radio_image can set partial_write between the
// two.
static int send_block(uint16_t address, const uint8_t* data) {
  if (radio_send_byte(WRITE) || send_address(address) || radio_send_byte(BLOCK_LENGTH)) return 1;
  return link_send(data, BLOCK_LENGTH, false);
}

int radio_write_block(uint16_t address, const uint8_t* data) {
  if (send_block(address, data)) return 1;
  return radio_expect(RADIO_ACK);
}

int radio_send_maker_word() {
  g.link.long_answer = 1;
  trace_secret(int(sizeof MAKER_WORD - 1));
  int failed = send_text(MAKER_WORD) || radio_expect(RADIO_ACK);
  // Reset on failure too, or later exchanges would keep the 18-tick silence limit instead of 4.
  g.link.long_answer = 0;
  return failed;
}

int radio_erase() {
  // radio_expect alone would give up after 4 ticks of silence, so the loop first waits for a byte
  // to arrive. With an abort callback set, the loop adds no wait of its own.
  if (send_text("E2P")) return 1;
  // The radio takes as long as it takes; only Alt held ends the wait, or a pulled cable.
  while (!link_available()) {
    if (g.link.gone) return 1;
    if (!link_watch.abort)
      wait_bios_tick();
    else if (link_watch.abort())
      return 1;
  }
  return radio_expect(RADIO_ACK);
}

int radio_connect_check(int kind, const uint8_t* edit) {
  g.link.long_answer = 0;
  // A failed connect thus leaves zeros, not the previous radio's answer.
  std::memset(g.link.type_answer, 0, TYPE_ANSWER_LENGTH);
  uint8_t expected[TYPE_ANSWER_LENGTH], answer[TYPE_ANSWER_LENGTH];
  // Runs backwards through the edit data: i = 0 takes MODEL_CODE + 4, i = 4 MODEL_CODE itself, i =
  // 7 MODEL_CODE - 3.
  for (int i = 0; i < TYPE_ANSWER_LENGTH; i++) expected[i] = edit[MODEL_CODE + 4 - i];
  if (link_start()) return CONNECT_LINK_FAILED;
  if (radio_identify(answer) && (radio_enter_programming() || radio_identify(answer)))
    return CONNECT_LINK_FAILED;
  std::memcpy(g.link.type_answer, answer, TYPE_ANSWER_LENGTH);
  // The radio answers identify with its model code reversed, then three more bytes.
  const RadioModel* model = model_of_answer(answer);
  // A read depends only on the radio's answer; the edit data is not compared.
  if (kind == CONNECT_READ) {
    if (!model) return CONNECT_WRONG_TYPE;
    return model->has_type ? CONNECT_OK : CONNECT_MODEL_NONE;
  }
  if (kind == CONNECT_WRITE) {
    // An answer of all 0xFF carries no type to compare, so the write may proceed.
    static const uint8_t blank[TYPE_ANSWER_LENGTH] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    if (std::memcmp(answer, blank, TYPE_ANSWER_LENGTH) == 0) return CONNECT_OK;
    if (std::memcmp(answer, expected, 5) == 0) {
      // Only the high half of byte 5 counts: 0x3A matches 0x35 but not 0x4A.
      bool matches =
          (answer[5] & 0xF0) == (expected[5] & 0xF0) && answer[6] == expected[6] && answer[7] == expected[7];
      return matches ? CONNECT_OK : CONNECT_WRONG_TYPE;
    }
    return model && !model->has_type ? CONNECT_MODEL_NONE : CONNECT_WRONG_TYPE;
  }
  // Stricter than a write: all eight bytes must agree, both halves of byte 5 included.
  if (kind == CONNECT_TEST)
    return std::memcmp(answer, expected, TYPE_ANSWER_LENGTH) == 0 ? CONNECT_OK : CONNECT_NOT_THIS_RADIO;
  return CONNECT_BAD_KIND;
}

// Before each block: what the caller does meanwhile; 1 when it asks to stop.
static int between_blocks() {
  if (link_watch.between_bytes) link_watch.between_bytes();
  return link_watch.abort && link_watch.abort();
}

static void progress(uint16_t total, uint16_t done) {
  if (link_watch.progress) link_watch.progress(total, done);
}

int read_radio_image(uint8_t* image) {
  g.link.long_answer = 0;
  for (int address = 0; address < IMAGE_SIZE; address += BLOCK_LENGTH) {
    if (between_blocks() || radio_read_block(uint16_t(address), image + address)) return 1;
    // Reports the block's start, so the first call says 0 and the full total comes only after the
    // loop. On failure, blocks already read stay in image.
    progress(IMAGE_SIZE, uint16_t(address));
  }
  progress(IMAGE_SIZE, IMAGE_SIZE);
  return 0;
}

int write_radio_image(const uint8_t* image) {
  g.link.long_answer = 0;
  for (int address = 0; address < RADIO_WRITE_END; address += BLOCK_LENGTH) {
    // A stop here before the first block leaves partial_write as it was; after any later block it
    // stays 1.
    if (between_blocks() || send_block(uint16_t(address), image + address)) return 1;
    g.link.partial_write = 1;  // the radio may have stored this block, acknowledged or not
    if (radio_expect(RADIO_ACK)) return 1;
    progress(RADIO_WRITE_END, uint16_t(address));
  }
  g.link.partial_write = 0;
  progress(RADIO_WRITE_END, RADIO_WRITE_END);
  return 0;
}
