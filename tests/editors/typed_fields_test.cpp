// SPDX-License-Identifier: GPL-3.0-or-later
// Every field the user types into takes any key: whatever was typed, the edit data holds a valid
// value in the field and nothing else has changed.
#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "channel_fixture.hpp"
#include "editors/frequency_table.hpp"
#include "editors/model_confirm.hpp"
#include "editors/optional_features.hpp"
#include "editors/signalling_table.hpp"
#include "screen/keys.hpp"

using namespace harness;

namespace {

// Every printable character and the keys the line editor acts on, but none that ends the input
// (Esc, Enter, Alt, Ctrl+F10), opens something (F1, F3, F4, F5; F2 in the tone-code field) or
// holds the keyboard (Ctrl).
std::vector<uint16_t> any_keys() {
  std::vector<uint16_t> keys;
  for (char c = ' '; c <= '~'; c++) keys.push_back(key_for_char(c));
  for (uint16_t k : {KEY_INS,      KEY_DEL,  KEY_BACKSPACE, KEY_LEFT,       KEY_RIGHT,      KEY_HOME,
                     KEY_END,      KEY_UP,   KEY_DOWN,      KEY_PGUP,       KEY_PGDN,       KEY_TAB,
                     KEY_BACKTAB,  key_f(6), key_f(9),      key_shift_f(2), key_shift_f(9), key_ctrl_f(1),
                     key_alt_f(2), KEY_INS,  KEY_LEFT,      KEY_LEFT})
    keys.push_back(k);
  return keys;
}

// The key orders tried: as listed, reversed, and shuffled with fixed seeds.
std::vector<std::vector<uint16_t>> key_orders() {
  std::vector<std::vector<uint16_t>> orders{any_keys()};
  orders.push_back(orders[0]);
  std::reverse(orders.back().begin(), orders.back().end());
  for (unsigned seed = 1; seed <= 6; seed++) {
    orders.push_back(orders[0]);
    std::shuffle(orders.back().begin(), orders.back().end(), std::mt19937(seed));
  }
  return orders;
}

// Starts editing the field with Del (an edit of the text there), then types the keys and Enter.
// Result: the beeps Enter gave (the line editor beeps on its own while keys are typed).
int type_into_field(const std::vector<uint16_t>& order) {
  key(KEY_DEL);
  for (uint16_t k : order) key(k);
  int typed = beeps();
  key(KEY_ENTER);
  return beeps() - typed;
}

bool invalid_data_shown() { return screen().find("Invalid Data. Press any key.") != std::string::npos; }

uint32_t bcd_value(const uint8_t* p, bool* ok) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; i--) {
    if ((p[i] >> 4) > 9 || (p[i] & 15) > 9) *ok = false;
    v = v * 100 + (p[i] >> 4) * 10 + (p[i] & 15);
  }
  return v;
}

bool valid_tone_code(uint16_t code) {
  if (code == 0xFFFF) return true;
  if (code & 0x8000)
    return (code & 0x3000) == 0 && (code >> 8 & 15) < 8 && (code >> 4 & 15) < 8 && (code & 15) < 8;
  int tenths = (code >> 12 & 3) * 1000 + (code >> 8 & 15) * 100 + (code >> 4 & 15) * 10 + (code & 15);
  return (code >> 8 & 15) < 10 && (code >> 4 & 15) < 10 && (code & 15) < 10 && tenths >= 670 &&
         tenths <= 2503;
}

struct TypedFields : ChannelTable {
  uint8_t before[IMAGE_SIZE];
  // Runs the dialog over the main screen with two channels and two frequency table entries.
  void open(void (*dialog)(), std::function<void()> prepare = {}) {
    reset();
    SetUp();
    over_main_screen(dialog, [this, prepare] {
      set_channel(0, F155, 1, 0x0670, 1, 0x0670);
      set_channel(2, F462, 3, 0x0744, 3, 0x0744);
      set_entry(0, F155, F155, 0, 0x42);
      set_entry(5, F146, F146, 1, 0x43);
      g.model.edit[DESTINATION_FIRST] = 'K';
      g.model.edit[DESTINATION_SECOND] = '1';
      if (prepare) prepare();
      memcpy(before, g.model.edit, IMAGE_SIZE);
    });
  }
  // Every byte outside [from, from + n) (and the byte at also) is as it was.
  void expect_rest_unchanged(int from, int n, int also = -1) {
    for (int i = 0; i < IMAGE_SIZE; i++) {
      if (i >= from && i < from + n) continue;
      if (i == also) continue;
      ASSERT_EQ(g.model.edit[i], before[i]) << "byte " << i;
    }
  }
};

TEST_F(TypedFields, Destination) {
  for (const auto& order : key_orders()) {
    open(run_model_confirm, [] {
      g.frame.fmake_mode = 1;
      g.editors.model_field = 1;
    });
    type_into_field(order);
    for (int offset : {DESTINATION_FIRST, DESTINATION_SECOND}) {
      uint8_t c = g.model.edit[offset];
      EXPECT_TRUE(c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) << int(c);
    }
    expect_rest_unchanged(DESTINATION_SECOND, 3);  // the destination and the fixed byte
    EXPECT_FALSE(finished());
  }
}

TEST_F(TypedFields, OptionalFeatureNumbers) {
  const struct {
    int field, offset, limit;
  } fields[] = {{0, TOT_TIMER, 10}, {1, TOT_REKEY, 60}, {2, TOT_RESET, 15}, {3, SQUELCH_LEVEL, 9}};
  for (const auto& f : fields) {
    for (const auto& order : key_orders()) {
      SCOPED_TRACE(f.field);
      open(run_optional_feature, [&f] { g.editors.feature_field = uint8_t(f.field); });
      int beeps = type_into_field(order);
      EXPECT_LE(g.model.edit[f.offset], f.limit);
      EXPECT_LE(beeps, 1);
      expect_rest_unchanged(f.offset, 1);
      EXPECT_EQ(g.editors.feature_field, f.field + 1);
    }
  }
}

TEST_F(TypedFields, SignallingEntry) {
  for (const auto& order : key_orders()) {
    open(run_signalling_table, [] { g.editors.signalling_cursor = 2; });
    // F2 in the field opens the pick list; the keys here stay in the field.
    std::vector<uint16_t> keys;
    for (uint16_t k : order)
      if (k != key_f(2)) keys.push_back(k);
    type_into_field(keys);
    if (invalid_data_shown()) key(KEY_ENTER);
    uint16_t code = load_word(g.model.edit + SIGNALLING_BASE + 4);
    EXPECT_TRUE(valid_tone_code(code)) << std::hex << code;
    // Channel 3 uses entry 3 both ways and follows it.
    EXPECT_EQ(load_word(channel(2) + CH_DECODE), code);
    EXPECT_EQ(load_word(channel(2) + CH_ENCODE), code);
    for (int i = 0; i < IMAGE_SIZE; i++) {
      bool entry = i == SIGNALLING_BASE + 4 || i == SIGNALLING_BASE + 5;
      bool follows = i >= channel_offset(2) + CH_DECODE && i < channel_offset(2) + CH_OPTIONS;
      if (entry || follows) continue;
      ASSERT_EQ(g.model.edit[i], before[i]) << "byte " << i;
    }
    EXPECT_TRUE(screen().find("Signalling Table") != std::string::npos);
  }
}

TEST_F(TypedFields, FrequencyEntry) {
  for (const auto& order : key_orders()) {
    open(run_frequency_table);
    int beeps = type_into_field(order);
    if (invalid_data_shown()) {
      EXPECT_EQ(beeps, 2);
      key(KEY_ENTER);
    } else {
      EXPECT_LE(beeps, 1);
    }
    const uint8_t* p = entry(0);
    bool ok = true;
    bool empty = memcmp(p, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8) == 0;
    if (!empty) {
      uint32_t v = bcd_value(p, &ok);
      EXPECT_TRUE(ok);
      EXPECT_GE(v, 10000000u);
      EXPECT_LE(v, 55000000u);
      EXPECT_EQ(memcmp(p, p + 4, 4), 0);
      EXPECT_LE(p[ENTRY_STEP], 3);
    }
    expect_rest_unchanged(entry_offset(0), 8, entry_offset(0) + ENTRY_STEP);
    EXPECT_TRUE(screen().find("RF Frequency Table") != std::string::npos);
  }
}

}  // namespace
