#pragma once
// The texts of the key assignment and the optional features, as their dialogs show them and the
// printout prints them.

constexpr int MONI_TEXT_SIZE = 18;    // 17 characters and the NUL
constexpr int FEATURE_TEXT_SIZE = 8;  // the longest, "Disable", and the NUL
constexpr int FEATURE_COUNT = 8;

// The moni key function: "Off              ", "Monitor Momentary", "Monitor Lock     " or
// "SQ Off Momentary " (17 characters each); empty for 4..254. A stored 0xFF becomes 0 first.
void moni_key_text(char* text);
// Optional feature field 0..7: time-out timer, TOT rekey time, TOT reset time, squelch level,
// beep tone, battery save, busy channel lockout, self-programming. For fields 0..2 a stored
// 0xFF becomes 0 first.
void feature_text(int field, char* text);
