// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Typed numbers: read as the C library reads them, and held to their limits.
#include <cmath>
#include <cstdlib>

#include "core/hooks.hpp"

// Text that is no number reads as 0.
inline double read_number(const char* text) {
  double f = std::strtod(text, nullptr);
  return std::isnan(f) ? 0.0 : f;  // "nan" is no number a user means
}

// A number out of low..high becomes the nearer limit, with one beep.
inline double clamp_with_beep(double f, double low, double high) {
  if (f < low) {
    beep(1);
    return low;
  }
  if (f > high) {
    beep(1);
    return high;
  }
  return f;
}
