// SPDX-License-Identifier: GPL-3.0-or-later
// The serial line through the browser's Web Serial: the cable the user connected on the page is
// COM1. The page opens and closes it for each radio operation as the program asks, reads it into
// a queue, and writes what the program hands it.
#include <emscripten.h>

#include <cstdio>

#include "host/clock.hpp"
#include "host/serial.hpp"
#include "host/web/web.hpp"

static char error_text[160];

// Opens the port at the speed: "" when it opened, else why not.
EM_ASYNC_JS(void, js_serial_open, (int speed, char* why, int size),
            { stringToUTF8(await Module.web.serialOpen(speed), why, size); });
EM_ASYNC_JS(void, js_serial_close, (), { await Module.web.serialClose(); });
EM_ASYNC_JS(void, js_serial_speed, (int speed), { await Module.web.serialSpeed(speed); });
EM_JS(void, js_serial_signals, (int dtr, int rts), { Module.web.serialSignals(!!dtr, !!rts); });
EM_JS(int, js_serial_write, (const uint8_t* bytes, int count),
      { return Module.web.serialWrite(HEAPU8.slice(bytes, bytes + count)); });
EM_JS(int, js_serial_read, (uint8_t * bytes, int max), {
  const got = Module.web.serialRead(max);
  HEAPU8.set(got, bytes);
  return got.length;
});
EM_JS(int, js_serial_waiting, (), { return Module.web.serialWaiting(); });
EM_JS(void, js_serial_discard, (), { Module.web.serialDiscard(); });

static uint32_t open_speed = 9600;

int serial_open(int port) {
  if (port != 0) {
    std::snprintf(error_text, sizeof error_text, "COM%d: only COM1 is the cable in the browser", port + 1);
    return -1;
  }
  js_serial_open(int(open_speed), error_text, sizeof error_text);
  return error_text[0] ? -1 : 0;
}

const char* serial_error() { return error_text; }
const char* serial_error_fix() { return ""; }
void serial_close() { js_serial_close(); }

void serial_set_speed(uint32_t bits_per_second) {
  if (bits_per_second == open_speed) return;
  open_speed = bits_per_second;
  js_serial_speed(int(bits_per_second));
}

void serial_modem_lines(bool dtr, bool rts) { js_serial_signals(dtr, rts); }
int serial_write(const uint8_t* bytes, int count) { return js_serial_write(bytes, count); }
int serial_read(uint8_t* bytes, int max) { return js_serial_read(bytes, max); }
void serial_discard_input() { js_serial_discard(); }
bool web_serial_waiting() { return js_serial_waiting() != 0; }

// Bytes written go to the page's queue at once: the transmitter is never full.
void serial_wait(uint32_t tick, bool for_write) {
  if (for_write) return;
  while (!web_serial_waiting()) {
    int32_t left = int32_t(tick - ticks());
    if (left <= 0) return;
    web_wait(int(left * 1000.0 / TICKS_PER_SECOND) + 1);
  }
}

const char* port_device(int port) { return port == 0 ? "Web Serial" : ""; }
