// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ST/DST pick list window.

// Runs the window. Enter copies the 5-character text of the cell under the cursor into text
// (TONE_TEXT_SIZE bytes) and gives 0; Esc or a tap of Alt leave text unchanged and give 1.
// The command code tells the caller which key ended the window.
int pick_tone_code(char* text);
