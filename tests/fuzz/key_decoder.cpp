// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: any bytes from a terminal, cut into reads anywhere, with the Esc wait running out
// between them, go through the key decoder and the keyboard buffer without a crash, and every
// event stays within what a PC keyboard can give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "host/keyboard.hpp"
#include "host/term/key_decoder.hpp"
#include "host/key_queue.hpp"

static KeyDecoder decoder;
static KeyQueue queue;

static void check(const KeyEvent* ev, int n, int limit) {
  if (n < 0 || n > limit) abort();
  for (int i = 0; i < n; i++) {
    if (ev[i].kind == KEY_EVENT_KEY && ev[i].value == 0) abort();  // "no key" is never a key
    if (ev[i].kind == KEY_EVENT_SHIFT && (ev[i].value & ~0x0F)) abort();
    key_queue_put(&queue, ev[i]);
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  key_decoder_reset(&decoder, data[0] & 1);
  key_queue_reset(&queue);
  KeyEvent ev[16 * KEY_EVENTS_PER_BYTE + 2];
  size_t i = 1;
  while (i < size) {
    uint8_t control = data[i++];
    size_t n = 1 + control % 16;
    if (n > size - i) n = size - i;
    check(ev, key_decoder_feed(&decoder, data + i, int(n), ev), int(n) * KEY_EVENTS_PER_BYTE);
    i += n;
    if ((control & 0x80) && key_decoder_pending(&decoder)) check(ev, key_decoder_timeout(&decoder, ev), 2);
    if (control & 0x40) check(ev, key_decoder_console_shift(&decoder, control & 0x0F, ev), 1);
    // The program's side: it polls as the key reader does.
    if (control & 0x20) key_queue_shift(&queue);
    if (control & 0x10) key_queue_take(&queue);
    if ((control & 0x30) == 0x30) key_queue_wait_ready(&queue);
    if (key_decoder_shift(&decoder) & ~0x0F) abort();
  }
  while (key_queue_wait_ready(&queue) || key_queue_waiting(&queue)) key_queue_take(&queue);
  return 0;
}
