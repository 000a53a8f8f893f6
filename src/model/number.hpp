#pragma once
// A typed number read as the C library reads it; text that is no number reads as 0.
#include <cmath>
#include <cstdlib>

inline double read_number(const char* text) {
  double f = std::strtod(text, nullptr);
  return std::isnan(f) ? 0.0 : f;  // "nan" is no number a user means
}
