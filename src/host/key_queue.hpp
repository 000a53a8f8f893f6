// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyboard buffer every front end keeps: its keys and shift-flag changes, handed to the
// program in the order they came. Pure: the front end feeds it and asks it.
//
// A terminal may deliver a whole tap of Alt (press and release) in one read, while the program
// polls the shift flags as a PC program polls the BIOS. So the flags the program sees advance by
// one change per wait for input, and a key that came after a change is not waiting until the
// program has been shown that change: Alt down, x, Alt up reads as Alt+x, and Alt down, Alt up,
// x as a tap of Alt and then x. A caller that never looks at the shift flags gets its keys at
// once all the same.
#include <cstdint>

// What a front end's keyboard gives: a key, or a change of the shift flags.
enum KeyEventKind : uint8_t {
  KEY_EVENT_KEY,    // value: the PC key
  KEY_EVENT_SHIFT,  // value: the shift flags as they are now
};

struct KeyEvent {
  uint8_t kind;
  uint16_t value;
};

constexpr int KEY_QUEUE_KEYS = 64;
constexpr int KEY_QUEUE_CHANGES = 32;

struct KeyQueue {
  uint16_t keys[KEY_QUEUE_KEYS];
  uint32_t after[KEY_QUEUE_KEYS];  // changes_queued when the key came
  int key_head, key_count;
  uint8_t changes[KEY_QUEUE_CHANGES];  // shift flags still to be shown, oldest first
  int change_head, change_count;
  uint32_t changes_queued, changes_shown;
  uint8_t shown;      // the shift flags the program sees
  bool polled;        // the program read the shift flags since they last changed
  uint32_t arrived;   // keys and changes ever queued
  uint32_t reported;  // arrived at the last wait for input that returned
};

void key_queue_reset(KeyQueue* q);
// Queues a key or a shift-flag change; other events are not for the program.
void key_queue_put(KeyQueue* q, const KeyEvent& e);
// The shift flags as the program sees them.
int key_queue_shift(KeyQueue* q);
bool key_queue_waiting(KeyQueue* q);
uint16_t key_queue_take(KeyQueue* q);  // 0 when no key is waiting
// Drops the waiting keys; the shift flags and their changes still to come stay.
void key_queue_flush(KeyQueue* q);
// At a wait for input: shows the next shift change if one is queued, and tells whether the
// wait should end at once (a change shown, or input came since the last wait ended).
bool key_queue_wait_ready(KeyQueue* q);
