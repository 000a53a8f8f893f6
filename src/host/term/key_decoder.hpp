// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The key decoder: the bytes a terminal sends for keys, turned into the keys (scan code and
// character) a PC keyboard gives and into changes of the shift flags. Pure: no I/O, no clock.
//
// It reads the xterm/VT sequences of every common terminal, and the kitty keyboard protocol,
// in which the press and release of the modifier keys alone drive the shift flags. Without that
// protocol a terminal reports no modifier alone, so a plain F12 stands for a tap of Alt.
#include <cstdint>

#include "host/key_queue.hpp"

// The decoder's events beside the keyboard's (KEY_EVENT_KEY, KEY_EVENT_SHIFT): the terminal's
// answers, which are not for the keyboard buffer.
constexpr uint8_t KEY_EVENT_KITTY_REPLY = 2;  // it answered CSI ? u: it speaks the kitty protocol
constexpr uint8_t KEY_EVENT_DA1_REPLY = 3;    // it answered CSI c (primary device attributes)

// A decoder may emit up to this many events per byte fed (and per timeout).
constexpr int KEY_EVENTS_PER_BYTE = 2;

struct KeyDecoder {
  bool kitty;       // the kitty protocol is on: F12 is F12, not a tap of Alt
  uint8_t down;     // modifier keys held, by the kitty protocol's own events (MOD_DOWN_*)
  uint8_t console;  // shift flags the Linux console reports (key_decoder_console_shift)
  uint8_t state;    // where in a sequence the decoder is
  bool alt;         // the sequence came after a second ESC: its key is with Alt (rxvt)
  bool began;       // the unfinished sequence began in the bytes last fed
  uint8_t len;      // bytes of the sequence collected
  uint8_t need;     // UTF-8: continuation bytes still expected
  uint32_t cp;      // UTF-8: the code point so far
  char seq[40];     // the parameter and intermediate bytes of a control sequence
};

// A fresh decoder: no sequence begun, no modifier down.
void key_decoder_reset(KeyDecoder* d, bool kitty);
// Feeds n bytes; writes the events they complete to out (room for n * KEY_EVENTS_PER_BYTE)
// and returns how many.
int key_decoder_feed(KeyDecoder* d, const uint8_t* bytes, int n, KeyEvent* out);
// True while a sequence is begun but not complete: the caller waits a short while for the rest
// (KEY_ESC_WAIT_MS, counted from the read in which it began: see began) and then calls
// key_decoder_timeout.
bool key_decoder_pending(const KeyDecoder* d);
constexpr int KEY_ESC_WAIT_MS = 30;
// Nothing more came: a lone ESC is the Esc key (two are two), ESC and one character Alt and that
// character; any other unfinished sequence is dropped. Returns the events written to out (room for 2).
int key_decoder_timeout(KeyDecoder* d, KeyEvent* out);
// The shift flags now: the modifiers the kitty protocol reported down, and the console's.
int key_decoder_shift(const KeyDecoder* d);
// The Linux console's own report of the shift flags (TIOCLINUX): emits a KEY_EVENT_SHIFT when
// the flags change. Returns the events written to out (room for 1).
int key_decoder_console_shift(KeyDecoder* d, int flags, KeyEvent* out);
