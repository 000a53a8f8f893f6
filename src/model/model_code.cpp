// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/model_code.hpp"

#include <cstdio>
#include <cstring>

#include "core/state.hpp"
#include "model/layout.hpp"

// The model table: code and name by model index; the third row is no known model.
static const struct {
  const char* code;
  const char* name;
} models[] = {{MODEL_CODE_VHF, "HT-880V"}, {MODEL_CODE_UHF, "HT-880U"}, {MODEL_CODE_NONE, "HT-    "}};

int model_index() {
  const char* code = reinterpret_cast<const char*>(g.model.edit + MODEL_CODE);
  for (int i = 0; i < 2; i++)
    if (std::memcmp(code, models[i].code, MODEL_CODE_LENGTH) == 0) return i;
  return 2;
}

void model_name(char* text) { std::snprintf(text, MODEL_NAME_SIZE, "%s", models[model_index()].name); }

void set_model(int i) { std::memcpy(g.model.edit + MODEL_CODE, models[i].code, MODEL_CODE_LENGTH); }

void destination_text(char* text) {
  text[0] = char(g.model.edit[DESTINATION_FIRST]);
  text[1] = char(g.model.edit[DESTINATION_SECOND]);
  text[2] = 0;
}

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

bool destination_is(const char* text) {
  char shown[DESTINATION_TEXT_SIZE];
  destination_text(shown);
  return std::memcmp(shown, text, 2) == 0;
}
