#pragma once
// The programming protocol: finding the radio and its type, programming mode, block reads and
// writes, the EEPROM clear, and what the user sees meanwhile. Exchanges return 0 or 1.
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
  CONNECT_BAD_KIND = 5,
  CONNECT_REFUSED = 6,
};

constexpr int BLOCK_LENGTH = 8;
constexpr int TYPE_ANSWER_LENGTH = 8;

int radio_identify(uint8_t answer[TYPE_ANSWER_LENGTH]);
int radio_enter_programming();
// Opens the link and checks the radio's type for the kind; the link stays open for the caller
// to close, whatever the result.
int radio_connect(int kind);
int radio_read_block(uint16_t address, uint8_t* to);
int radio_write_block(uint16_t address, const uint8_t* data);
int radio_send_maker_word();
int radio_erase();  // no time limit; 1 as soon as Alt is held

int radio_read_image();   // 128 blocks into the radio image, then unpack_image
int radio_write_image();  // pack_image, then the image up to 0x3D7
void radio_transfer(int write);
void progress_update(uint16_t total, uint16_t done);
void radio_clear_eeprom();

// The Program menu's items "Read from radio" and "Write to radio" (Clear EEPROM is
// radio_clear_eeprom).
void read_from_radio();
void write_to_radio();
