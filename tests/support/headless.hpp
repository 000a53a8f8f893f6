// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The headless backend of the host layer: what the harness and the other test support code
// (the simulated radio on the serial calls) reach beneath the host calls.
//
// The program runs on its own thread; the test thread drives it. Everything both threads touch
// is guarded by host.m, except the page and the cursor, which the test reads only while the
// program is settled (blocked in wait_input or returned).
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "host/clock.hpp"
#include "host/equipment.hpp"
#include "host/video.hpp"

// The virtual clock in microseconds. Time passes only when a test or the simulated radio moves
// it on (or the program waits for a tick), never by itself.
uint64_t virtual_us();
void advance_virtual_us(uint64_t us);
// The first microsecond of a tick on the virtual clock: ceil(tick * 65536e6 / 1193180).
uint64_t tick_start_us(uint32_t tick);

namespace headless {

using ::equipment_word;  // host/equipment.hpp

struct Host {
  std::mutex m;
  std::condition_variable wake_program;  // input, clock or stop for a program in wait_input
  std::condition_variable wake_test;     // the program went idle or finished

  uint8_t page[PAGE_BYTES];
  int cursor_col, cursor_row;
  int cursor_start, cursor_end;
  int frames;  // present() calls

  std::deque<uint16_t> keys;
  int shift;
  uint64_t input_count;  // keys queued and shift-flag changes, ever
  uint64_t input_seen;   // input_count at the program's last wait_input

  uint64_t us;           // the virtual clock
  LocalTime local_base;  // local time at local_set_us
  uint64_t local_set_us;
  uint16_t equipment;

  unsigned tone_hz;
  bool speaker_on;
  int beeps;

  std::string console;
  // The printer: the bytes of every job it printed, the job being put, whether it is ready, and
  // how many of the next jobs fail.
  std::string printed;
  std::string print_job;
  int print_jobs;               // jobs ended, printed or not
  std::string page_at_job_end;  // the screen's characters as the last job ended
  bool printer_ready;
  int printer_failures;
  int shell_runs;
  bool shell_fails;

  // The program thread.
  bool running;         // started and not yet returned
  bool idle;            // blocked in wait_input
  uint64_t idle_until;  // the virtual time its wait_input ends
  bool stopping;        // its wait_input throws harness::Stopped
};
extern Host host;

// A fresh host as harness::reset documents it (call with no program thread running).
void reset();
// True when the program has returned, or waits in wait_input with nothing to wake it
// (call with host.m held).
bool settled();

}  // namespace headless
