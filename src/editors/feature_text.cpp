/*
 * Formats the moni key function and the eight optional features as text in a buffer the caller
 * supplies. Both public functions read g.model.edit directly, and formatting can also change it:
 * an erased moni key or timer byte is set to 0 before its text is chosen.
 */
#include "editors/feature_text.hpp"

#include <cstdio>

#include "frame/state.hpp"
#include "model/layout.hpp"

void moni_key_text(char* text) {
  static const char* const texts[] = {"Off              ", "Monitor Momentary", "Monitor Lock     ",
                                      "SQ Off Momentary "};
  uint8_t& value = g.model.edit[MONI_KEY];
  if (value == ERASED) value = 0;
  // The range test keeps values 4 to 254 from indexing past the four texts.
  std::snprintf(text, MONI_TEXT_SIZE, "%s", value < 4 ? texts[value] : "");
}

// A value of seconds, "Off" for 0.
static void seconds_text(uint16_t seconds, char* text) {
  if (seconds == 0)
    std::snprintf(text, FEATURE_TEXT_SIZE, "Off");
  else
    std::snprintf(text, FEATURE_TEXT_SIZE, "%u", unsigned(seconds));
}

static const char* bit_text(int offset, uint8_t bit, const char* set, const char* clear) {
  return g.model.edit[offset] & bit ? set : clear;
}

void feature_text(int field, char* text) {
  uint8_t* e = g.model.edit;
  static const int timer_offsets[] = {TOT_TIMER, TOT_REKEY, TOT_RESET};
  // The field test also guards the array index. Squelch level is not normalised, so an erased one
  // prints as 255.
  if (field < 3 && e[timer_offsets[field]] == ERASED) e[timer_offsets[field]] = 0;
  text[0] = 0;
  switch (field) {
    case 0:  // in units of 30 s, 1..10
      // A byte above 10 leaves the empty string set before the switch; 10 gives 300.
      if (e[TOT_TIMER] <= 10) seconds_text(uint16_t(e[TOT_TIMER] * 30), text);
      break;
    case 1: seconds_text(e[TOT_REKEY], text); break;
    case 2: seconds_text(e[TOT_RESET], text); break;
    case 3: std::snprintf(text, FEATURE_TEXT_SIZE, "%u", unsigned(e[SQUELCH_LEVEL])); break;
    case 4:
      std::snprintf(text, FEATURE_TEXT_SIZE, "%s", bit_text(FEATURE_BITS, FEATURE_BEEP, "Yes", "No "));
      break;
    case 5:
      std::snprintf(text, FEATURE_TEXT_SIZE, "%s",
                    bit_text(FEATURE_BITS, FEATURE_BATTERY_SAVE, "Enable ", "Disable"));
      break;
    // The flag is inverted: 0 means the lockout is on.
    case 6: std::snprintf(text, FEATURE_TEXT_SIZE, "%s", g.model.lockout_flag == 0 ? "Yes" : "No "); break;
    case 7:
      std::snprintf(text, FEATURE_TEXT_SIZE, "%s",
                    bit_text(FEATURE_BITS, FEATURE_SELF_PROGRAMMING, "Enable ", "Disable"));
      break;
  }
}
