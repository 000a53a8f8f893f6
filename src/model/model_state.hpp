#pragma once
// Fields of the state block owned by the radio data model.
#include <cstdint>

constexpr int IMAGE_SIZE = 1024;

struct ModelState {
  uint8_t image[IMAGE_SIZE];  // the radio image: the copy exchanged with radio, files and memory map
  uint8_t edit[IMAGE_SIZE];   // the edit data: what the editors change
  uint8_t new_data;           // set by whoever replaces the whole edit data
};
