// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Key Assignment dialog: the function of the radio's Moni key.

constexpr int MONI_KEY_TEXT_SIZE = 18;  // 17 characters and the NUL

// The text of the moni key function (17 characters), empty for a value above 3. A stored 0xFF
// (erased) becomes 0 in the edit data first.
void moni_key_text(char* text);
void run_key_assignment();
