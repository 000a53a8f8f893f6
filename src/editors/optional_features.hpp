// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Optional Feature dialog: time-out timer with its rekey and reset times, squelch level,
// beep tone, battery save, busy channel lockout and self-programming.

constexpr int FEATURE_TEXT_SIZE = 8;  // "Disable" and the NUL
constexpr int FEATURE_COUNT = 8;

// The text of feature field 0..7 as the dialog shows it ("Off", "300", "Yes", "Enable "...);
// empty for a time-out timer above 10. For fields 0..2 a stored 0xFF (erased) becomes 0 in the
// edit data first.
void feature_text(int field, char* text);
void run_optional_feature();
