// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main screen on the headless host: known colours, the start-up file name, and helpers that
// put channels and frequency table entries into the edit data.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "editors/channel_table.hpp"
#include "core/state.hpp"
#include "model/layout.hpp"
#include "screen/layers.hpp"
#include "support/harness.hpp"

// Colours of distinct values, so each role can be told on the screen.
constexpr uint8_t BACK = 0x17, INPUT = 0x1E, HIGHLIGHT = 0x4F, BORDER = 0x1B, MENU = 0x70, MESSAGE = 0x4E,
                  WINDOW = 0x3F, HELP = 0x30, HOTKEY = 0x0E, SHADOW = 0x08;

// 155.12500, 146.52000 and 462.56250 MHz as the radio stores them.
inline const uint8_t F155[4] = {0x00, 0x25, 0x51, 0x15};
inline const uint8_t F146[4] = {0x00, 0x20, 0x65, 0x14};
inline const uint8_t F462[4] = {0x50, 0x62, 0x25, 0x46};

struct ChannelTable : harness::Fixture {
  void SetUp() override {
    harness::Fixture::SetUp();
    const uint8_t colours[COLOUR_SLOTS] = {BACK,    INPUT,  HIGHLIGHT, BORDER, MENU,
                                           MESSAGE, WINDOW, HELP,      HOTKEY, SHADOW};
    std::memcpy(g.setup.attr, colours, COLOUR_SLOTS);
    std::snprintf(g.frame.data_file, sizeof g.frame.data_file, "VRC38T.DAT");
  }

  // The main screen as the program starts it: drawn once with the default edit data, then the
  // loop; prepare runs in between, on the program thread, to put test data into the edit data.
  static void open(std::function<void()> prepare = {}) {
    harness::start([prepare] {
      channel_table_start();
      if (prepare) prepare();
      run_channel_table();
    });
  }

  // The dialogs of the menus over the main screen, as the menu state runs them: the main screen
  // shows the test data, layer 0 keeps it while body runs the dialogs, and is shown again after.
  static void over_main_screen(std::function<void()> body, std::function<void()> prepare = {}) {
    harness::start([body, prepare] {
      channel_table_start();
      if (prepare) prepare();
      save_layer(10);
      draw_heading(10);
      draw_channel_rows(10, 0);
      show_layer(10);
      save_layer(0);
      body();
      show_layer(0);
    });
  }
  // Characters of n cells of a held layer (what it will show), character 0 read as a blank.
  static std::string layer_text(int layer, int x, int y, int n) {
    std::string s;
    for (int i = 0; i < n; i++) {
      char c = char(g.screen.layers[layer][((y * 80) + x + i) * 2]);
      s += c ? c : ' ';
    }
    return s;
  }

  static uint8_t* channel(int c) { return g.model.edit + channel_offset(c); }
  static uint8_t* entry(int k) { return g.model.edit + entry_offset(k); }

  // Frequency table entry k (0..14) with frequency f, its copy f_copy, step code and byte +14.
  static void set_entry(int k, const uint8_t* f, const uint8_t* f_copy, uint8_t step, uint8_t carried) {
    std::memcpy(entry(k) + ENTRY_FREQ, f, 4);
    std::memcpy(entry(k) + ENTRY_FREQ_COPY, f_copy, 4);
    entry(k)[ENTRY_STEP] = step;
    entry(k)[ENTRY_CARRIED] = carried;
  }

  // Channel c (0..14) on frequency f both ways, with its decode and encode numbers and codes.
  static void set_channel(int c, const uint8_t* f, uint8_t dec_no, uint16_t dec, uint8_t enc_no,
                          uint16_t enc) {
    std::memcpy(channel(c) + CH_RX_FREQ, f, 4);
    std::memcpy(channel(c) + CH_TX_FREQ, f, 4);
    g.model.edit[DECODE_NUMBER + c] = dec_no;
    g.model.edit[ENCODE_NUMBER + c] = enc_no;
    store_word(channel(c) + CH_DECODE, dec);
    store_word(channel(c) + CH_ENCODE, enc);
  }

  static std::string row_text(int c) {
    return harness::text(CHANNEL_ROW_X, CHANNEL_ROW_Y + c, CHANNEL_ROW_WIDTH);
  }
  static std::string status() { return harness::row(24); }
  // The status row as it reads with text from column 2 (what put_status_row draws).
  static std::string status_row(const std::string& lead, const std::string& text) {
    std::string s = lead + text;
    return s + std::string(80 - s.size(), ' ');
  }
  // The attribute of every cell from (x, y) when all width cells have the same one, else -1.
  static int attrs(int x, int y, int width) {
    int a = harness::attr(x, y);
    for (int i = 1; i < width; i++)
      if (harness::attr(x + i, y) != a) return -1;
    return a;
  }
};
