// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The radio model of the edit data by its model code (model/radio_models.hpp), and the destination
// code.

constexpr int MODEL_NAME_SIZE = 8;
constexpr int DESTINATION_TEXT_SIZE = 3;  // two characters and the NUL

// The row of radio_models the model code names (0 VHF, 1 UHF), RADIO_MODEL_COUNT for any other code.
int model_index();
// Its name ("HT-880V", "HT-880U"), or "HT-    " for any other code; text holds MODEL_NAME_SIZE bytes.
void model_name(char* text);
// Writes the model code of row i of radio_models into the edit data.
void set_model(int i);
// The two destination characters in display order (the first shown is stored second); a zero
// byte ends the text.
void destination_text(char* text);
// Stores a destination text in display order; a missing character is stored as a blank.
void store_destination(const char* text);
// True when one of the two destination characters is a digit or an upper-case letter.
bool destination_valid();
// True when the destination reads text (two characters, display order).
bool destination_is(const char* text);
