// SPDX-License-Identifier: GPL-3.0-or-later
// The headless backend of the host layer: a page in memory, a key queue, a virtual clock,
// counted beeps, a console buffer and a shell that only counts its runs.
#include "support/headless.hpp"

#include <cstring>
#include <ctime>

#include "host/console.hpp"
#include "host/equipment.hpp"
#include "host/keyboard.hpp"
#include "host/printer.hpp"
#include "host/shell.hpp"
#include "host/speaker.hpp"
#include "support/harness.hpp"

namespace headless {

Host host;

void reset() {
  std::lock_guard lock(host.m);
  std::memset(host.page, 0, sizeof host.page);
  for (int i = 0; i < SCREEN_COLS * SCREEN_ROWS; i++) host.page[i * 2 + 1] = 0x07;
  host.cursor_col = host.cursor_row = 0;
  host.cursor_start = 6;
  host.cursor_end = 7;
  host.frames = 0;
  host.keys.clear();
  host.shift = 0;
  host.input_count = host.input_seen = 0;
  host.us = 0;
  host.local_base = {2026, 12, 22, 10, 0, 0};
  host.local_set_us = 0;
  host.equipment = equipment_word(false, 2, 1);
  host.tone_hz = 0;
  host.speaker_on = false;
  host.beeps = 0;
  host.console.clear();
  host.printed.clear();
  host.print_job.clear();
  host.print_jobs = 0;
  host.page_at_job_end.clear();
  host.printer_ready = true;
  host.printer_failures = 0;
  host.shell_runs = 0;
  host.shell_fails = false;
  host.running = host.idle = host.stopping = false;
  host.idle_until = 0;
}

// The idle flag alone is not enough: it stays true after input arrives or the clock moves, until
// the program thread gets to run. Comparing the counts and the deadline makes this false at once
// in that interval.
bool settled() {
  if (!host.running) return true;
  return host.idle && !host.stopping && host.input_seen == host.input_count && host.us < host.idle_until;
}

}  // namespace headless

using headless::host;

uint64_t virtual_us() {
  std::lock_guard lock(host.m);
  return host.us;
}

void advance_virtual_us(uint64_t us) {
  std::lock_guard lock(host.m);
  host.us += us;
  host.wake_program.notify_all();
}

// Video.

uint8_t* video_page() { return host.page; }

void present() { host.frames++; }

void set_cursor(int col, int row) {
  host.cursor_col = col;
  host.cursor_row = row;
}

void cursor_shape(int start, int end) {
  host.cursor_start = start;
  host.cursor_end = end;
}

void get_cursor_shape(int* start, int* end) {
  *start = host.cursor_start;
  *end = host.cursor_end;
}

// Keyboard.

bool key_waiting() {
  std::lock_guard lock(host.m);
  return !host.keys.empty();
}

uint16_t take_key() {
  std::lock_guard lock(host.m);
  if (host.keys.empty()) return 0;
  uint16_t key = host.keys.front();
  host.keys.pop_front();
  return key;
}

int shift_flags() {
  std::lock_guard lock(host.m);
  return host.shift;
}

// The input counts stay as they are, so the next wait_input may still return true with no key
// left.
void flush_keys() {
  std::lock_guard lock(host.m);
  host.keys.clear();
}

// One true return covers all input so far: with three keys queued, input_seen jumps from 0 to 3,
// and the next call waits even if keys remain. Callers must therefore drain the queue.
bool wait_input(int ms) {
  std::unique_lock lock(host.m);
  if (host.stopping) throw harness::Stopped{};
  if (host.input_seen != host.input_count) {
    host.input_seen = host.input_count;
    return true;
  }
  host.idle = true;
  // A zero or negative ms puts the deadline at the present time, so the loop returns false without
  // blocking unless input or a stop is pending.
  host.idle_until = host.us + uint64_t(ms > 0 ? ms : 0) * 1000;
  host.wake_test.notify_all();
  for (;;) {
    if (host.stopping) {
      host.idle = false;
      throw harness::Stopped{};
    }
    if (host.input_seen != host.input_count) {
      host.input_seen = host.input_count;
      host.idle = false;
      return true;
    }
    if (host.us >= host.idle_until) {
      host.idle = false;
      return false;
    }
    host.wake_program.wait(lock);
  }
}

// Clock.

static uint32_t ticks_at(uint64_t us) { return uint32_t(us * 1193180 / (65536ull * 1000000)); }

// Rounds up so that ticks_at of the result gives the tick itself: tick 1 starts at 54925.49, so
// 54926, while 54925 still counts as tick 0. The product for large ticks exceeds 64 bits.
uint64_t tick_start_us(uint32_t tick) {
  unsigned __int128 n = (unsigned __int128)tick * 65536 * 1000000;
  return uint64_t((n + 1193179) / 1193180);
}

uint32_t ticks() { return ticks_at(virtual_us()); }

uint64_t clock_us() { return virtual_us(); }

// Never blocks: it moves the clock to the tick itself, and a tick already reached leaves the clock
// alone.
void wait_until_tick(uint32_t tick) {
  std::lock_guard lock(host.m);
  if (ticks_at(host.us) >= tick) return;
  host.us = tick_start_us(tick);
  host.wake_program.notify_all();
}

LocalTime local_time() {
  std::lock_guard lock(host.m);
  const LocalTime& b = host.local_base;
  std::tm tm{};
  tm.tm_year = b.year - 1900;
  tm.tm_mon = b.month - 1;
  tm.tm_mday = b.day;
  tm.tm_hour = b.hour;
  tm.tm_min = b.minute;
  tm.tm_sec = b.second;
#ifdef _WIN32
  // The base is converted as UTC, so no time zone or daylight saving shifts it, and the conversion
  // back carries into minutes, days and months. With 90.5 seconds elapsed, 10:00:00 becomes
  // 10:01:30.
  time_t t = _mkgmtime(&tm) + time_t((host.us - host.local_set_us) / 1000000);
  gmtime_s(&tm, &t);
#else
  time_t t = timegm(&tm) + time_t((host.us - host.local_set_us) / 1000000);
  gmtime_r(&t, &tm);
#endif
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// Speaker.

void tone(unsigned hz) {
  std::lock_guard lock(host.m);
  host.tone_hz = hz;
}

void speaker(bool on) {
  std::lock_guard lock(host.m);
  // Only a change from off to on counts, so repeated on calls are one beep.
  if (on && !host.speaker_on) host.beeps++;
  host.speaker_on = on;
}

// Equipment, console and shell.

uint16_t equipment() {
  std::lock_guard lock(host.m);
  return host.equipment;
}

// Teletype output, kept in the console buffer too (the bell beeps: speaker() takes the lock).
void console_print(const char* text) {
  {
    std::lock_guard lock(host.m);
    host.console += text;
  }
  teletype(host.page, &host.cursor_col, &host.cursor_row, text);
}

// Printer: a buffer of what was printed.

bool printer_ready() {
  std::lock_guard lock(host.m);
  return host.printer_ready;
}

void printer_put(const char* bytes, int count) {
  std::lock_guard lock(host.m);
  host.print_job.append(bytes, size_t(count));
}

int printer_end_job() {
  std::lock_guard lock(host.m);
  std::string job;
  // Emptying the buffer before the outcome is known keeps a failed job's bytes out of the next
  // job.
  job.swap(host.print_job);
  // An empty job is no job: it is not counted and uses up none of the failures set.
  if (job.empty()) return 0;
  host.print_jobs++;
  // Runs with host.m held, so screen() must not lock it.
  host.page_at_job_end = harness::screen();
  if (host.printer_failures > 0) {
    host.printer_failures--;
    return -1;
  }
  host.printed += job;
  return 0;
}

void set_printer_destination(const char*) {}

int run_shell() {
  std::lock_guard lock(host.m);
  host.shell_runs++;
  return host.shell_fails ? -1 : 0;
}
