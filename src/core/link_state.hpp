// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fields of the state block owned by the link subsystem.
#include <cstdint>

constexpr int LINK_RING_SIZE = 4096;  // a power of two: indexes are masked with size - 1

struct LinkState {
  uint8_t open;                  // the link is open
  uint8_t long_answer;           // 1 selects the long silence limit of link_receive
  uint32_t last_speed;           // the last speed set, 0 before the first; outlives a close
  uint8_t ring[LINK_RING_SIZE];  // received bytes not yet taken
  uint16_t head, tail, count;    // head and tail run freely
  char reason[128];              // why the line last failed to open or was lost, "" when neither
  char fix[128];                 // what to do about it, "" when there is nothing to say
  uint8_t gone;                  // 1 once the line's device vanished while open (a pulled cable)
  // 1 from the moment a block of an image write went out to the radio until an image write ends
  // whole: the radio may hold a partial write. Its users clear it when an operation begins.
  uint8_t partial_write;
  uint8_t type_answer[8];  // the radio's answer to the identify of the last connect, 0s before

  // The memory map editor.
  uint16_t map_cursor;  // cursor address, 0..0x3FF
  uint16_t map_base;    // address of the bottom grid row, a multiple of 16; 0x400 forces a full redraw
  uint8_t map_byte;     // the working byte shown while the user types over the byte at the cursor
};
