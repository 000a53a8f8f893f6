// SPDX-License-Identifier: GPL-3.0-or-later
// The serial link: the line of the host layer with the receive ring and the time-outs.
#include "link/serial_link.hpp"

#include <cstdio>
#include <cstring>

#include "core/hooks.hpp"
#include "core/state.hpp"
#include "host/clock.hpp"
#include "host/serial.hpp"
#include "link/protocol.hpp"
#include "link/trace.hpp"

// The line's device vanished while the link was open (the cable was pulled): that is the reason
// of the failure, and every exchange after it fails at once.
static void lose_line() {
  if (g.link.gone) return;
  g.link.gone = 1;
  const char* device = port_device(g.setup.com_port);
  int n = std::snprintf(g.link.reason, sizeof g.link.reason, "%s: %s", device, CABLE_UNPLUGGED);
  if (n >= int(sizeof g.link.reason))
    std::snprintf(g.link.reason, sizeof g.link.reason, "COM%d: %s", g.setup.com_port + 1, CABLE_UNPLUGGED);
  g.link.fix[0] = 0;
  trace_event(CABLE_UNPLUGGED);
}

// What the line has received goes into the ring, as far as it has room.
static void take_received() {
  LinkState& l = g.link;
  while (l.count < LINK_RING_SIZE) {
    int room = LINK_RING_SIZE - l.count;
    int at = l.head & (LINK_RING_SIZE - 1);
    if (room > LINK_RING_SIZE - at) room = LINK_RING_SIZE - at;
    int n = serial_read(l.ring + at, room);
    if (n < 0) lose_line();
    if (n <= 0) return;
    for (int i = 0; i < n; i++) trace_byte('<', l.ring[at + i]);
    l.head = uint16_t(l.head + n);
    l.count = uint16_t(l.count + n);
    if (n < room) return;  // the line had no more
  }
}

static void modem_lines(bool dtr, bool rts) {
  serial_modem_lines(dtr, rts);
  char event[32];
  std::snprintf(event, sizeof event, "DTR %s, RTS %s", dtr ? "on" : "off", rts ? "on" : "off");
  trace_event(event);
}

static void empty_ring() { g.link.head = g.link.tail = g.link.count = 0; }

// The port starts at 9600 bit/s 8N2 with nothing waiting; DTR off and RTS on.
int link_prepare() {
  g.link.gone = 0;
  if (serial_open(g.setup.com_port) != 0) {
    std::snprintf(g.link.reason, sizeof g.link.reason, "%s", serial_error());
    std::snprintf(g.link.fix, sizeof g.link.fix, "%s", serial_error_fix());
    return -1;
  }
  g.link.reason[0] = g.link.fix[0] = 0;
  char event[320];
  std::snprintf(event, sizeof event, "open COM%d %s", g.setup.com_port + 1, port_device(g.setup.com_port));
  trace_event(event);
  modem_lines(false, true);
  wait_bios_tick();
  return 0;
}

void link_open_reason(char* text, int size) {
  const char* device = port_device(g.setup.com_port);
  size_t n = std::strlen(device);
  const char* reason = g.link.reason;
  // The device name is replaced only when the whole reason does not fit and really starts with
  // "device: ". For a size of 80, a reason of 79 characters is kept as it is and one of 80 is
  // shortened.
  if (int(std::strlen(reason)) >= size && n > 0 && std::strncmp(reason, device, n) == 0 &&
      std::strncmp(reason + n, ": ", 2) == 0) {
    std::snprintf(text, size_t(size), "COM%d: %s", g.setup.com_port + 1, reason + n + 2);
    return;
  }
  std::snprintf(text, size_t(size), "%s", reason);
}

// Both modem lines drop, then DTR alone comes on.
void link_open(uint32_t speed) {
  empty_ring();
  modem_lines(false, false);
  link_set_speed(speed);
  modem_lines(true, false);
  wait_bios_tick();
  g.link.open = 1;
}

int link_start() {
  if (link_prepare() != 0) return 1;
  link_open(LINK_SPEED);
  return 0;
}

// DTR stays on and RTS off after the close.
void link_close() {
  // Callers close after a failed start as well; the flag, set at the end of link_open, makes that
  // call do nothing.
  if (!g.link.open) return;
  modem_lines(true, false);
  serial_close();
  trace_event("close");
  empty_ring();
  g.link.open = 0;
  wait_bios_tick();
}

void link_set_speed(uint32_t speed) {
  // Zero falls back on the last speed, and when none was ever set the line is left as it is.
  if (speed == 0) speed = g.link.last_speed;
  if (speed == 0) return;
  g.link.last_speed = speed;
  serial_set_speed(speed);
  char event[64];
  std::snprintf(event, sizeof event, "%u bit/s, 8 data bits, no parity, 2 stop bits", unsigned(speed));
  trace_event(event);
}

int link_put_byte(uint8_t b) {
  uint32_t start = ticks();
  for (;;) {
    int n = serial_write(&b, 1);
    if (n == 1) {
      trace_byte('>', b);
      return 0;
    }
    if (n < 0) {
      lose_line();
      return -1;
    }
    if (ticks() - start >= TRANSMIT_TICKS) return -1;
    serial_wait(start + TRANSMIT_TICKS, true);
  }
}

int link_get_byte() {
  LinkState& l = g.link;
  // The line is read only when the ring is empty, so older bytes are handed out first.
  if (l.count == 0) take_received();
  if (l.count == 0) return -1;
  uint8_t b = l.ring[l.tail & (LINK_RING_SIZE - 1)];
  l.tail++;
  l.count--;
  return b;
}

int link_available() {
  // Polling loops depend on this call to move new bytes into the ring; without it the count would
  // stay at zero.
  take_received();
  return g.link.count;
}

int link_send(const uint8_t* bytes, int count, bool paced) {
  empty_ring();
  // Ring and line are both emptied, so a late byte from an earlier exchange cannot pass for the
  // answer to this one. An answer must therefore be read before the next send.
  serial_discard_input();
  for (int i = 0; i < count; i++) {
    if (link_put_byte(bytes[i]) != 0) return 1;
    if (paced) {
      // The pause follows the last byte too, so whatever is sent next is also held back.
      wait_bios_tick();
      if (link_watch.between_bytes) link_watch.between_bytes();
    }
  }
  return 0;
}

int link_receive(uint8_t* buffer, int count) {
  int limit = g.link.long_answer ? LONG_SILENCE : SHORT_SILENCE;
  reset_tick_counter();
  int stored = 0;
  while (stored < count) {
    if (link_available()) {
      buffer[stored++] = uint8_t(link_get_byte());
      reset_tick_counter();
    } else if (g.link.gone || tick_counter() > limit) {
      return 1;
    } else {
      serial_wait(ticks() + 1, false);
    }
  }
  return 0;
}

// The wait ends when the tick count next advances, so it may last less than a full tick.
void wait_bios_tick() { wait_until_tick(ticks() + 1); }
