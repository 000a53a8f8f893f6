// SPDX-License-Identifier: GPL-3.0-or-later
// Delete, insert and copy of channels. They work on the radio image between a pack and an
// unpack, and move the first 15 bytes of a record with the channel's three per-channel bytes
// (frequency entry number, decode and encode signalling numbers); byte 15 stays where it is.
#include <cstring>

#include "editors/channel_edit.hpp"
#include "core/hooks.hpp"
#include "core/state.hpp"
#include "model/image.hpp"
#include "model/layout.hpp"

constexpr int MOVED_BYTES = 15;
static const int per_channel[] = {CHANNEL_ENTRY_NUMBER, DECODE_NUMBER, ENCODE_NUMBER};

static void move_channel(int from, int to) {
  uint8_t* p = g.model.image;
  std::memcpy(p + channel_offset(to), p + channel_offset(from), MOVED_BYTES);
  for (int base : per_channel) p[base + to] = p[base + from];
}

static void clear_channel(int c) {
  uint8_t* p = g.model.image;
  std::memset(p + channel_offset(c), ERASED, MOVED_BYTES);
  for (int base : per_channel) p[base + c] = ERASED;
}

void delete_channel(int c) {
  pack_image();
  for (int i = c + 1; i < CHANNEL_COUNT; i++) move_channel(i, i - 1);
  clear_channel(CHANNEL_COUNT - 1);
  unpack_image();
}

int insert_channel(int c) {
  if (!frequency_is_empty(CHANNEL_COUNT - 1, 0)) {
    beep(1);
    return 1;
  }
  pack_image();
  for (int i = CHANNEL_COUNT - 2; i >= c; i--) move_channel(i, i + 1);
  clear_channel(c);
  unpack_image();
  return 0;
}

void copy_channel(int from, int to) {
  pack_image();
  move_channel(from, to);
  unpack_image();
}
