// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/model_code.hpp"

#include <cstdio>
#include <cstring>

#include "core/state.hpp"
#include "model/layout.hpp"
#include "model/radio_models.hpp"

// Translates between the model and destination bytes in g.model.edit and the forms the rest of the
// program uses. No copy is kept, so each answer follows the edit data at once. model_index gets
// the row by pointer subtraction, and tests for no_model first because that row lies outside the
// array.
int model_index() {
  const RadioModel& m = model_of_code(g.model.edit + MODEL_CODE);
  return &m == &no_model ? RADIO_MODEL_COUNT : int(&m - radio_models);
}

void model_name(char* text) {
  std::snprintf(text, MODEL_NAME_SIZE, "%s", model_of_code(g.model.edit + MODEL_CODE).name);
}

void set_model(int i) { std::memcpy(g.model.edit + MODEL_CODE, radio_models[i].code, MODEL_CODE_LENGTH); }

void destination_text(char* text) {
  text[0] = char(g.model.edit[DESTINATION_FIRST]);
  text[1] = char(g.model.edit[DESTINATION_SECOND]);
  text[2] = 0;
}

// The second character is looked at only when the first is not the terminator. "E" is stored as E
// and a blank, an empty text as two blanks.
void store_destination(const char* text) {
  char first = text[0] ? text[0] : ' ';
  char second = text[0] && text[1] ? text[1] : ' ';
  g.model.edit[DESTINATION_FIRST] = uint8_t(first);
  g.model.edit[DESTINATION_SECOND] = uint8_t(second);
}

static bool code_char(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

bool destination_valid() {
  return code_char(g.model.edit[DESTINATION_FIRST]) || code_char(g.model.edit[DESTINATION_SECOND]);
}

// Compares exactly two bytes, so text must have two readable characters; a zero byte does not end
// the comparison.
bool destination_is(const char* text) {
  char shown[DESTINATION_TEXT_SIZE];
  destination_text(shown);
  return std::memcmp(shown, text, 2) == 0;
}
