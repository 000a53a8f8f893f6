// SPDX-License-Identifier: GPL-3.0-or-later
// The table of radio models, row by row: each model's name, band, default step, tuning defaults
// and identify answer, as the table gives them and as the program acts on them.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/channel_csv.hpp"
#include "core/state.hpp"
#include "link/protocol.hpp"
#include "link/serial_link.hpp"
#include "model/frequency.hpp"
#include "model/layout.hpp"
#include "model/model_code.hpp"
#include "model/radio_models.hpp"
#include "support/harness.hpp"
#include "support/radio.hpp"
#include "testmode/test_mode.hpp"

namespace {

// What each model code means to the radio and the program, from the radios' own rules.
struct Expected {
  const char* code;
  const char* name;
  uint32_t band_low, band_high;  // 10 Hz units
  uint8_t both_grids_step;       // the step code of 146.5 MHz, on the 5 and the 6.25 kHz grid
  uint8_t rf_power, st_deviation, dst_deviation;  // tuning defaults
  int read;                                       // the connect check of Read for a radio of the code
};
const Expected expected[] = {
    {"4471R", "HT-880V", 13600000, 17400000, 0, 0x32, 0x3C, 0x46, CONNECT_OK},
    {"2296R", "HT-880U", 40000000, 52000000, 1, 0x50, 0x64, 0x96, CONNECT_OK},
    {"8815R", "HT-    ", 10000000, 55000000, 1, 0x41, 0x50, 0x6E, CONNECT_MODEL_NONE},
};
enum { RF_POWER = 1, ST_DEVIATION = 5, DST_DEVIATION = 6 };

std::vector<const RadioModel*> rows() {
  std::vector<const RadioModel*> all;
  for (const RadioModel& m : radio_models) all.push_back(&m);
  all.push_back(&no_model);
  return all;
}

struct RadioModels : harness::Fixture {
  static void set_code(const char* code) { std::memcpy(g.model.edit + MODEL_CODE, code, MODEL_CODE_LENGTH); }
  // The step code frequency table entry 1 takes for 146.5 MHz when it has no step of its own.
  static int both_grids_step() {
    std::memset(g.model.edit + entry_offset(0), ERASED, SLOT_SIZE);
    char text[FREQUENCY_TEXT_SIZE] = "146.50000";
    EXPECT_EQ(store_table_frequency(0, text), 0);
    return g.model.edit[entry_offset(0) + ENTRY_STEP];
  }
  // Whether a CSV channel of the frequency (10 Hz units) is taken into an image of the code.
  static bool takes(const char* code, uint32_t units) {
    uint8_t base[IMAGE_SIZE], out[IMAGE_SIZE];
    std::memset(base, ERASED, IMAGE_SIZE);
    std::memcpy(base + MODEL_CODE, code, MODEL_CODE_LENGTH);
    char csv[64];
    std::snprintf(csv, sizeof csv, "Location,Frequency\n1,%u.%05u\n", units / 100000, units % 100000);
    std::vector<CsvRefusal> refusals;
    return import_channels(csv, base, 1, out, refusals) == 0;
  }
};

TEST_F(RadioModels, EachRowIsWhatTheProgramDoesForItsCode) {
  for (const RadioModel* m : rows()) {
    SCOPED_TRACE(m->code);
    const Expected* e = nullptr;
    for (const Expected& x : expected)
      if (std::strcmp(x.code, m->code) == 0) e = &x;
    ASSERT_NE(e, nullptr) << "a model without its expectations here";

    EXPECT_STREQ(m->name, e->name);
    set_code(m->code);
    char name[MODEL_NAME_SIZE];
    model_name(name);
    EXPECT_STREQ(name, m->name);

    // The band: the CSV takes its edges and refuses a step beyond each.
    EXPECT_EQ(m->band_low, e->band_low);
    EXPECT_EQ(m->band_high, e->band_high);
    EXPECT_TRUE(takes(m->code, m->band_low));
    EXPECT_TRUE(takes(m->code, m->band_high));
    EXPECT_FALSE(takes(m->code, m->band_low - 500));
    EXPECT_FALSE(takes(m->code, m->band_high + 500));

    // The default step and the tuning column go by the third character of the code alone.
    char kin[MODEL_CODE_LENGTH + 1] = "00000";
    kin[2] = m->code[2];
    for (const char* code : {m->code, static_cast<const char*>(kin)}) {
      SCOPED_TRACE(code);
      set_code(code);
      EXPECT_EQ(m->default_step, e->both_grids_step);
      EXPECT_EQ(both_grids_step(), m->default_step);
      EXPECT_EQ(tuning_default(RF_POWER), e->rf_power);
      EXPECT_EQ(tuning_default(ST_DEVIATION), e->st_deviation);
      EXPECT_EQ(tuning_default(DST_DEVIATION), e->dst_deviation);
    }

    // Identify: a radio of the code answers with it last character first, and Read takes it or
    // says it has no model type.
    radio::reset(SIM_BLANK);
    radio::enter_programming();
    std::memcpy(radio::sim().eeprom + MODEL_CODE, m->code, MODEL_CODE_LENGTH);
    const uint8_t* answer = g.link.type_answer;
    EXPECT_EQ(radio_connect_check(CONNECT_READ, g.model.edit), e->read);
    link_close();
    EXPECT_EQ(model_of_answer(answer), m);
    EXPECT_EQ(m->has_type, e->read == CONNECT_OK);
  }
}

TEST_F(RadioModels, ACodeOfNoRowIsNoModel) {
  set_code("12345");
  EXPECT_EQ(model_index(), RADIO_MODEL_COUNT);
  EXPECT_EQ(&model_of_code(g.model.edit + MODEL_CODE), &no_model);
  radio::reset(SIM_BLANK);
  radio::enter_programming();
  std::memcpy(radio::sim().eeprom + MODEL_CODE, "12345", MODEL_CODE_LENGTH);
  EXPECT_EQ(radio_connect_check(CONNECT_READ, g.model.edit), CONNECT_WRONG_TYPE);
  link_close();
  EXPECT_EQ(model_of_answer(g.link.type_answer), nullptr);
  // A typed frequency is held to the band of no model.
  char text[FREQUENCY_TEXT_SIZE] = "99";
  clamp_frequency_text(text);
  EXPECT_STREQ(text, "100.00000");
  std::strcpy(text, "551");
  clamp_frequency_text(text);
  EXPECT_STREQ(text, "550.00000");
}

}  // namespace
