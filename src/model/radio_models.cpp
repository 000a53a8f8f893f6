// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/radio_models.hpp"

#include <cstring>

#include "model/layout.hpp"

// Finds a model's row by linear search, by whole code, by third character or by reversed answer;
// the references and pointers returned refer to constant tables and stay valid.
const RadioModel& model_of_code(const uint8_t* code) {
  for (const RadioModel& m : radio_models)
    if (std::memcmp(code, m.code, MODEL_CODE_LENGTH) == 0) return m;
  return no_model;
}

const RadioModel& model_by_third_character(const uint8_t* code) {
  for (const RadioModel& m : radio_models)
    if (code[2] == uint8_t(m.code[2])) return m;
  return no_model;
}

// Compares back to front: the answer "R1744" matches the code "4471R".
static bool answer_is(const uint8_t* answer, const char* code) {
  for (int i = 0; i < MODEL_CODE_LENGTH; i++)
    if (answer[i] != uint8_t(code[MODEL_CODE_LENGTH - 1 - i])) return false;
  return true;
}

// no_model is not in radio_models, so its code needs a test of its own.
const RadioModel* model_of_answer(const uint8_t* answer) {
  for (const RadioModel& m : radio_models)
    if (answer_is(answer, m.code)) return &m;
  return answer_is(answer, no_model.code) ? &no_model : nullptr;
}
