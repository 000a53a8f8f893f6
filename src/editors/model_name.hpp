#pragma once
// The radio models by their model code.

constexpr int MODEL_NAME_SIZE = 8;

// 0 for the VHF model code "4471R", 1 for the UHF model code "2296R", 2 for any other code.
int model_index();
// "HT-880V", "HT-880U", or "HT-    " for an unknown code; text holds MODEL_NAME_SIZE bytes.
void model_name(char* text);

constexpr int DESTINATION_TEXT_SIZE = 3;
// The destination code in display order (byte 0x3D1, then 0x3D0); text holds
// DESTINATION_TEXT_SIZE bytes. A zero byte ends the text there.
void destination_text(char* text);
