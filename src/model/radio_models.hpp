// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The radio models, one row each: everything that tells the models apart asks this table. A new
// model is a new row (with its column of the tuning defaults).
#include <cstdint>

#include "model/frequency.hpp"

struct RadioModel {
  const char* code;              // the model code in the EEPROM (MODEL_CODE), five characters
  const char* name;              // as the screens and the printout show it
  const char* short_name;        // the simulated radio's --model
  uint32_t band_low, band_high;  // what the radio tunes, 10 Hz units (CSV rows are held to it)
  // Default step: the step code a frequency table entry without a step of its own takes when its
  // frequency lies on both the 5 kHz and the 6.25 kHz grid.
  uint8_t default_step;
  uint8_t tuning_column;  // the column of the tuning defaults
  // Identify: the radio answers with its model code, last character first. A model with a type
  // is read; the code of no model type is said as such.
  bool has_type;
};

constexpr int MODEL_VHF = 0, MODEL_UHF = 1;
inline constexpr RadioModel radio_models[] = {
    {"4471R", "HT-880V", "vhf", 13600000, 17400000, 0, 0, true},
    {"2296R", "HT-880U", "uhf", 40000000, 52000000, 1, 1, true},
};
constexpr int RADIO_MODEL_COUNT = int(sizeof radio_models / sizeof radio_models[0]);
// The model the program starts with (and the start screen names).
constexpr int DEFAULT_MODEL = MODEL_UHF;

// The row of every other code: the code a radio without a model type answers with; the blank
// name; the frequency table editor's limits as its band; the tuning defaults' last column.
inline constexpr RadioModel no_model = {
    "8815R", "HT-    ", "none", TYPED_FREQUENCY_LOW, TYPED_FREQUENCY_HIGH, 1, RADIO_MODEL_COUNT, false};

// The row of a model code (five characters): no_model for a code no row has.
const RadioModel& model_of_code(const uint8_t* code);
// The row by the third character of a model code alone, as the default step and the tuning
// defaults tell the models apart (so each row's code has a third character of its own); no_model
// when no row has it.
const RadioModel& model_by_third_character(const uint8_t* code);
// The row whose code an identify answer holds in its bytes 0..4 (last character first), no_model's
// included; null for an answer of no row.
const RadioModel* model_of_answer(const uint8_t* answer);
