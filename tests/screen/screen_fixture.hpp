// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fixture for the screen toolkit's tests: known colours, and a key reader loop whose codes
// the test reads back.
#include <string>
#include <vector>

#include "core/state.hpp"
#include "host/video.hpp"
#include "screen/keys.hpp"
#include "support/harness.hpp"

struct ScreenFixture : harness::Fixture {
  // One key read: the code, the character and a copy of row 23 just after the read.
  struct Read {
    int command;
    int key_char;
    int letter;
    std::string row23;
  };
  static inline std::vector<Read> reads;

  void SetUp() override {
    harness::Fixture::SetUp();
    reads.clear();
    const uint8_t colours[COLOUR_SLOTS] = {0x17, 0x1E, 0x4F, 0x1B, 0x70, 0x4E, 0x3F, 0x30, 0x0E, 0x08};
    for (int i = 0; i < COLOUR_SLOTS; i++) g.setup.attr[i] = colours[i];
    g.screen.cursor_start = 6;
    g.screen.cursor_end = 7;
  }

  static std::string page_row(int y) {
    std::string s;
    for (int x = 0; x < SCREEN_COLS; x++) s += char(video_page()[(y * SCREEN_COLS + x) * 2]);
    return s;
  }

  // Reads keys for ever, recording each.
  static void reader() {
    for (;;) {
      read_key();
      reads.push_back({g.screen.command, g.screen.key_char, g.screen.letter, page_row(23)});
    }
  }

  static int last_command() { return reads.empty() ? 999 : reads.back().command; }
};
