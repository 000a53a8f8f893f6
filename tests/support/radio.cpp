// SPDX-License-Identifier: GPL-3.0-or-later
// The serial calls of the headless host, wired to the simulated radio on the virtual clock.
#include "support/radio.hpp"

#include <cstdio>
#include <deque>
#include <utility>

#include "host/clock.hpp"
#include "host/serial.hpp"
#include "support/headless.hpp"

namespace {

struct Entry {
  char direction;  // '>' sent, '<' taken, '~' dropped
  std::vector<uint8_t> bytes;
};

struct Line {
  Sim sim;
  bool open;
  uint64_t to_radio_free;       // when the program's transmitter is free
  std::deque<uint8_t> arrived;  // answer bytes on the program's side, not yet read
  std::vector<Entry> log;
  bool new_send;  // the next byte sent starts a new entry
  std::string fail;
  bool held;
  bool gone;  // the open line was hung up: its cable was pulled
  int opens;
  uint32_t speed;
  std::string modem;
  std::vector<uint64_t> sent_at;
  std::function<void(uint8_t)> on_send;
  char error[160];
};

Line line;

void note(char direction, uint8_t byte) {
  bool same =
      !line.log.empty() && line.log.back().direction == direction && !(direction == '>' && line.new_send);
  if (!same) line.log.push_back({direction, {}});
  line.log.back().bytes.push_back(byte);
  if (direction == '>') line.new_send = false;
}

// Answer bytes that have arrived by now reach the program's side, or are lost when no program
// has the line open. A pulled cable hangs up the open line.
void pump() {
  uint64_t now = virtual_us();
  int b;
  while ((b = sim_take(line.sim, now)) >= 0) {
    if (line.open) line.arrived.push_back(uint8_t(b));
  }
  if (line.open && sim_cable_pulled(line.sim)) {
    line.gone = true;
    line.arrived.clear();
  }
}

void drop_arrived() {
  for (uint8_t b : line.arrived) note('~', b);
  line.arrived.clear();
}

}  // namespace

namespace radio {

void reset(SimModel model) {
  line = Line{};
  sim_init(line.sim, model);
  line.new_send = true;
}

Sim& sim() { return line.sim; }

void enter_programming() { line.sim.programming = true; }

std::string hex(const std::vector<uint8_t>& bytes) {
  std::string s;
  char b[4];
  for (uint8_t x : bytes) {
    std::snprintf(b, sizeof b, s.empty() ? "%02X" : " %02X", x);
    s += b;
  }
  return s;
}

std::string transcript() {
  std::string s;
  for (const Entry& e : line.log) {
    if (!s.empty()) s += " | ";
    s += e.direction;
    s += ' ';
    s += hex(e.bytes);
  }
  return s;
}

void clear_transcript() {
  line.log.clear();
  line.new_send = true;
}

void inject(uint8_t byte) {
  pump();
  if (line.open) line.arrived.push_back(byte);
}

void fail_open(const char* reason) { line.fail = reason; }
void hold_transmitter(bool held) { line.held = held; }
bool line_open() { return line.open; }
int opens() { return line.opens; }
uint32_t speed() { return line.speed; }
std::string modem_lines() { return line.modem; }
const std::vector<uint64_t>& send_times() { return line.sent_at; }
void on_send(std::function<void(uint8_t)> fn) { line.on_send = std::move(fn); }

}  // namespace radio

int serial_open(int port) {
  serial_close();
  if (!line.fail.empty()) {
    std::snprintf(line.error, sizeof line.error, "%s", line.fail.c_str());
    return -1;
  }
  if (sim_cable_pulled(line.sim)) {  // the device went with the cable
    std::snprintf(line.error, sizeof line.error, "%s: No such file or directory", port_device(port));
    return -1;
  }
  pump();
  line.arrived.clear();  // what came while nobody listened is gone
  line.gone = false;
  line.open = true;
  line.opens++;
  line.speed = 9600;
  return 0;
}

const char* serial_error() { return line.error; }

const char* serial_error_fix() { return ""; }  // the test line's failures come with no fix

// The test line answers on either port; the names given to it are kept for the messages.
static std::string port_names[2];
void map_port(int port, const char* device) {
  if (port >= 0 && port <= 1) port_names[port] = device ? device : "";
}
const char* port_device(int port) {
  return port >= 0 && port <= 1 && !port_names[port].empty() ? port_names[port].c_str() : "the test line";
}

void serial_close() {
  if (!line.open) return;
  pump();
  drop_arrived();
  line.open = false;
  sim_end_session(line.sim);
}

void serial_set_speed(uint32_t bits_per_second) {
  if (line.open) line.speed = bits_per_second;
}

void serial_modem_lines(bool dtr, bool rts) {
  if (!line.open) return;
  if (!line.modem.empty()) line.modem += ", ";
  line.modem += dtr ? "DTR+ " : "DTR- ";
  line.modem += rts ? "RTS+" : "RTS-";
}

int serial_write(const uint8_t* bytes, int count) {
  pump();
  if (!line.open || line.gone) return -1;
  if (line.held) return 0;
  if (line.new_send && count > 0 && line.on_send) line.on_send(bytes[0]);
  uint64_t now = virtual_us();
  for (int i = 0; i < count; i++) {
    note('>', bytes[i]);
    line.sent_at.push_back(now);
    sim_receive(line.sim, bytes[i], sim_wire_arrival(&line.to_radio_free, now));
  }
  return count;
}

int serial_read(uint8_t* bytes, int max) {
  if (!line.open) return 0;
  pump();
  if (line.gone) return -1;
  int n = 0;
  while (n < max && !line.arrived.empty()) {
    bytes[n] = line.arrived.front();
    note('<', bytes[n++]);
    line.arrived.pop_front();
  }
  return n;
}

void serial_discard_input() {
  pump();
  drop_arrived();
  line.new_send = true;
}

void serial_wait(uint32_t tick, bool for_write) {
  pump();
  if (line.gone) return;
  if (for_write) {
    if (line.held) wait_until_tick(tick);
    return;
  }
  pump();
  if (!line.arrived.empty()) return;
  uint64_t due;
  if (line.open && sim_pending(line.sim, &due) && due < tick_start_us(tick)) {
    uint64_t now = virtual_us();
    if (due > now) advance_virtual_us(due - now);
    return;
  }
  wait_until_tick(tick);
}
