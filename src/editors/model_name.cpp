/*
 * Identifies the radio model from its code in the edit data and supplies the model name and
 * destination as text.
 */
#include "editors/model_name.hpp"

#include <cstdio>
#include <cstring>

#include "frame/state.hpp"
#include "model/layout.hpp"

int model_index() {
  const char* code = reinterpret_cast<const char*>(g.model.edit + MODEL_CODE);
  // Compares exactly MODEL_CODE_LENGTH bytes, so the stored code needs no terminating NUL.
  if (std::memcmp(code, MODEL_CODE_VHF, MODEL_CODE_LENGTH) == 0) return 0;
  if (std::memcmp(code, MODEL_CODE_UHF, MODEL_CODE_LENGTH) == 0) return 1;
  return 2;
}

void model_name(char* text) {
  static const char* const names[] = {"HT-880V", "HT-880U", "HT-    "};
  std::snprintf(text, MODEL_NAME_SIZE, "%s", names[model_index()]);
}

void destination_text(char* text) {
  text[0] = char(g.model.edit[DESTINATION_FIRST]);
  text[1] = char(g.model.edit[DESTINATION_SECOND]);
  text[2] = 0;
}
