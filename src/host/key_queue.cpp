// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard buffer of the front ends.
#include "host/key_queue.hpp"

static void show_next_change(KeyQueue* q) {
  q->shown = q->changes[q->change_head];
  q->change_head = (q->change_head + 1) % KEY_QUEUE_CHANGES;
  q->change_count--;
  q->changes_shown++;
  q->polled = false;
}

static bool head_blocked(const KeyQueue* q) {
  return q->key_count > 0 && q->after[q->key_head] > q->changes_shown;
}

void key_queue_reset(KeyQueue* q) { *q = KeyQueue{}; }

void key_queue_put(KeyQueue* q, const KeyEvent& e) {
  if (e.kind == KEY_EVENT_KEY) {
    if (q->key_count == KEY_QUEUE_KEYS) return;  // full, as the BIOS buffer can be
    int i = (q->key_head + q->key_count++) % KEY_QUEUE_KEYS;
    q->keys[i] = e.value;
    q->after[i] = q->changes_queued;
  } else if (e.kind == KEY_EVENT_SHIFT) {
    int last = (q->change_head + q->change_count - 1) % KEY_QUEUE_CHANGES;
    uint8_t before = q->change_count ? q->changes[last] : q->shown;
    if (e.value == before) return;
    if (q->change_count == KEY_QUEUE_CHANGES) {
      q->changes[last] = uint8_t(e.value);  // full: the newest state replaces the one before
    } else {
      q->changes[(q->change_head + q->change_count++) % KEY_QUEUE_CHANGES] = uint8_t(e.value);
      q->changes_queued++;
    }
  } else {
    return;
  }
  q->arrived++;
}

int key_queue_shift(KeyQueue* q) {
  q->polled = true;
  return q->shown;
}

bool key_queue_waiting(KeyQueue* q) {
  // A caller that does not look at the shift flags is not kept from its keys by them.
  while (head_blocked(q) && !q->polled) show_next_change(q);
  return q->key_count > 0 && !head_blocked(q);
}

uint16_t key_queue_take(KeyQueue* q) {
  if (!key_queue_waiting(q)) return 0;
  uint16_t key = q->keys[q->key_head];
  q->key_head = (q->key_head + 1) % KEY_QUEUE_KEYS;
  q->key_count--;
  return key;
}

void key_queue_flush(KeyQueue* q) {
  q->key_head = 0;
  q->key_count = 0;
}

bool key_queue_wait_ready(KeyQueue* q) {
  bool ready = q->arrived != q->reported;
  if (q->change_count > 0) {
    show_next_change(q);
    ready = true;
  }
  if (ready) q->reported = q->arrived;
  return ready;
}
