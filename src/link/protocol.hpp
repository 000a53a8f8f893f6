// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The programming protocol's exchanges with the radio: finding it and its type, programming mode,
// block reads and writes, the whole image, the maker word and the EEPROM clear. No screen: results
// are codes (exchanges 0 or 1), and what the caller does meanwhile goes through link_watch.
#include <cstdint>

// Connect kinds and results.
constexpr int CONNECT_READ = 0;
constexpr int CONNECT_WRITE = 1;
constexpr int CONNECT_TEST = 5;
enum ConnectResult {
  CONNECT_OK = 0,
  CONNECT_LINK_FAILED = 1,
  CONNECT_WRONG_TYPE = 2,
  CONNECT_NOT_THIS_RADIO = 3,
  CONNECT_MODEL_NONE = 4,  // the radio has no model code: refused for a read, asked for a write
  CONNECT_BAD_KIND = 5,
  CONNECT_REFUSED = 6,
};

constexpr int BLOCK_LENGTH = 8;
constexpr uint8_t RADIO_ACK = 0x06;  // the acknowledge, both ways
constexpr int TYPE_ANSWER_LENGTH = 8;

// What the caller does while an exchange runs; a null member does nothing.
struct LinkWatch {
  void (*between_bytes)();                          // after each paced byte and before each block
  void (*progress)(uint16_t total, uint16_t done);  // bytes of the image done so far
  bool (*abort)();  // polled while the erase runs and before each block of the image: true ends it
};
extern LinkWatch link_watch;

// One byte in a send of its own (paced: a tick passes after it), and one byte from the radio that
// must be the one wanted: 0, or 1.
int radio_send_byte(uint8_t b, bool paced = false);
int radio_expect(uint8_t wanted);

int radio_identify(uint8_t answer[TYPE_ANSWER_LENGTH]);
int radio_enter_programming();
int radio_read_block(uint16_t address, uint8_t* to);
// The radio's answer to a block read of address: the header, the 8 bytes into to, then the
// acknowledges both ways.
int radio_block_answer(uint16_t address, uint8_t* to);
int radio_write_block(uint16_t address, const uint8_t* data);
int radio_send_maker_word();
int radio_erase();  // no time limit; 1 as soon as link_watch.abort says so

// Opens the link, finds the radio (with "PROGRAM" when it does not answer at once) and checks
// its type for the kind against the model code of the edit data given; the link stays open for
// the caller to close, whatever the result.
int radio_connect_check(int kind, const uint8_t* edit);
// The 128 blocks of the radio into image; the blocks up to 0x3D7 of image to the radio (which
// sets g.link.partial_write from its first block's going out until its last is acknowledged).
int read_radio_image(uint8_t* image);
int write_radio_image(const uint8_t* image);
