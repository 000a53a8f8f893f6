// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The test mode on the simulated radio: the demo radio, its data read into the program, the
// screens run from the Program menu's entry, the bytes on the wire.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "core/state.hpp"
#include "model/frequency.hpp"
#include "model/image.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"
#include "support/harness.hpp"
#include "support/radio.hpp"
#include "testmode/test_mode.hpp"

namespace testmode {

using namespace harness;

// Colours of distinct values, so each role can be told on the screen.
constexpr uint8_t BACK = 0x17, INPUT = 0x1E, HIGHLIGHT = 0x4F, BORDER = 0x1B, MENU = 0x70, MESSAGE = 0x4E,
                  WINDOW = 0x3F, HELP = 0x30, HOTKEY = 0x0E, SHADOW = 0x08;
constexpr uint64_t TICK_US = 54925;  // 65536 / 1193180 s

inline const char* const KEY_PAIR =
    "> 4B | > 13 01 | < 06 | > 4B | > 17 01 | < 06 | > 4B | > 13 02 | < 06 | > 4B | > 17 02 | < 06";
inline const char* const TRANSMIT_ON = "> 4B | > 11 | > 01 | < 06";
inline const char* const TRANSMIT_OFF = "> 4B | > 11 | > 02 | < 06";

struct Fixture : harness::Fixture {
  void SetUp() override {
    harness::Fixture::SetUp();
    const uint8_t colours[COLOUR_SLOTS] = {BACK,    INPUT,  HIGHLIGHT, BORDER, MENU,
                                           MESSAGE, WINDOW, HELP,      HOTKEY, SHADOW};
    std::memcpy(g.setup.attr, colours, COLOUR_SLOTS);
    fill_tuning_items();
    radio::reset(SIM_VHF);
    radio::enter_programming();
    sim_demo_image(radio::sim().eeprom);
    // The answers the program must wait for with the long silence limit come late.
    radio::sim().slow_us = 600000;
    read_radio();
    prints = 0;
    key_hooks.print_tuning_data = [] { prints++; };
  }
  void TearDown() override {
    harness::Fixture::TearDown();
    key_hooks = KeyHooks{};
  }
  static inline int prints;

  // The edit data as a read from the radio leaves them.
  static void read_radio() {
    std::memcpy(g.model.image, radio::sim().eeprom, IMAGE_SIZE);
    unpack_image();
  }
  // The frequency table of both the radio and the edit data: the numbers given (1..15) used.
  static void use_entries(std::initializer_list<int> numbers) {
    for (int k = 0; k < 15; k++) std::memset(radio::sim().eeprom + 0x110 + 16 * k, 0xFF, 16);
    for (int n : numbers) {
      uint8_t* entry = radio::sim().eeprom + 0x110 + 16 * (n - 1);
      encode_bcd_frequency(14400000 + 12500 * unsigned(n), entry);
      encode_bcd_frequency(14400000 + 12500 * unsigned(n), entry + 4);
      entry[13] = 3;
    }
    read_radio();
  }

  // Program menu, Test mode: the test mode window, then the transcript starts afresh.
  static void open() {
    start([] { test_mode(); });
    ASSERT_TRUE(shows("Test Mode Channel & Signalling")) << screen();
    radio::clear_transcript();
  }
  // F10, then the tuning item (0..6) from the top of the menu.
  static void open_item(int item) {
    key(key_f(10));
    ASSERT_TRUE(menu_shown()) << screen();
    for (int i = 0; i < item; i++) key(KEY_DOWN);
    radio::clear_transcript();
    key(KEY_ENTER);
  }

  static bool menu_shown() { return text(11, 10, 27) == "\xBA       Tuning Mode       \xBA"; }
  static bool shows(const char* text) { return screen().find(text) != std::string::npos; }
  static std::string sent() { return radio::transcript(); }
  static int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
  }
  // The block read of address as the transcript has it, with the radio's bytes.
  static std::string block_read(int address, const char* request = nullptr) {
    char head[40];
    std::snprintf(head, sizeof head, "%02X %02X", address >> 8, address & 0xFF);
    const uint8_t* b = radio::sim().eeprom + address;
    std::string r = request ? request : std::string("> 52 | > ") + head + " | > 08";
    return r + " | < 57 " + head + " 08 " + radio::hex({b, b + 8}) + " | > 06 | < 06";
  }
  // The closing read of the test mode.
  static std::string closing_read() { return block_read(0x3F8, "> 52 | > 03 F8 | > 08"); }
  // The full cells (CP437 0xDB) of n cells from (x, y).
  static int full_cells(int x, int y, int n) {
    int full = 0;
    for (int i = 0; i < n; i++) full += uint8_t(ch(x + i, y)) == 0xDB;
    return full;
  }
};

}  // namespace testmode
