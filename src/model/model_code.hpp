// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The radio models by their model code, and the destination code, in the edit data.

constexpr int MODEL_NAME_SIZE = 8;
constexpr int DESTINATION_TEXT_SIZE = 3;  // two characters and the NUL

// 0 for the VHF model code "4471R", 1 for the UHF model code "2296R", 2 for any other code.
int model_index();
// "HT-880V", "HT-880U", or "HT-    " for an unknown code; text holds MODEL_NAME_SIZE bytes.
void model_name(char* text);
// Writes the model code of model index i (0 or 1) into the edit data.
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
