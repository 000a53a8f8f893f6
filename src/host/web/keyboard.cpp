// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard from the page's key events: each key down and up the page queued, into the
// keyboard buffer as a PC keyboard gives them; the shift flags from the modifier keys held.
#include <emscripten.h>

#include "host/keyboard.hpp"
#include "host/web/web.hpp"
#include "host/web/web_keys.hpp"

// The next key event the page queued: its code into code, and in info the code point of its
// character, the modifiers and whether it is a key up (1) or the page lost the keyboard (2).
// Returns 0 when none is queued.
EM_JS(int, js_next_key, (char* code, int size, int* info), {
  const e = Module.web.keys.shift();
  if (!e) return 0;
  stringToUTF8(e.code, code, size);
  HEAP32[info >> 2] = e.ch;
  HEAP32[(info >> 2) + 1] = e.mods;
  HEAP32[(info >> 2) + 2] = e.kind;
  return 1;
});

static void put_shift(int flags) {
  if (flags == web.shift) return;
  web.shift = flags;
  key_queue_put(&web.keys, KeyEvent{KEY_EVENT_SHIFT, uint16_t(flags)});
}

void web_take_input() {
  char code[32];
  int info[3];
  while (js_next_key(code, sizeof code, info)) {
    if (info[2] == 2) {  // the page lost the keyboard: no key is held any more
      put_shift(0);
      continue;
    }
    if (info[2] == 1) {
      if (int flag = web_modifier_flag(code)) put_shift(web.shift & ~flag);
      continue;
    }
    WebKey k = web_key_down(code, uint32_t(info[0]), info[1]);
    switch (k.kind) {
      case WEB_KEY_KEY: key_queue_put(&web.keys, KeyEvent{KEY_EVENT_KEY, k.key}); break;
      case WEB_KEY_MODIFIER: put_shift(web.shift | k.shift); break;
      case WEB_KEY_ALT_TAP:
        put_shift(web.shift | SHIFT_ALT);
        put_shift(web.shift & ~SHIFT_ALT);
        break;
    }
  }
}

bool key_waiting() {
  web_take_input();
  return key_queue_waiting(&web.keys);
}

uint16_t take_key() {
  web_take_input();
  return key_queue_take(&web.keys);
}

int shift_flags() { return key_queue_shift(&web.keys); }

void flush_keys() {
  web_take_input();
  key_queue_flush(&web.keys);
}

bool wait_input(int ms) {
  web_show_page();
  double deadline = web_now_ms() + (ms > 0 ? ms : 0);
  for (;;) {
    web_take_input();
    if (key_queue_wait_ready(&web.keys)) return true;
    double left = deadline - web_now_ms();
    if (left <= 0) return false;
    web_wait(int(left) + 1);
  }
}
