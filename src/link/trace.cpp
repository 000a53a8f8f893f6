// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/trace.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/shown_text.hpp"
#include "host/clock.hpp"
#include "host/files.hpp"

constexpr int BURST_BYTES = 16;
constexpr uint64_t BURST_GAP_US = 5000;  // a byte at 9600 8N2 takes 1.15 ms

static int file = -1;
static uint64_t opened_us;
static struct {
  char direction;
  uint64_t first_us, last_us;
  uint8_t bytes[BURST_BYTES];
  int count;
  bool secret;  // the burst is the maker word
} burst;
// Sent bytes still to be masked. trace_byte counts it down for direction '>' alone, so bytes
// received in between do not use it up.
static int secret_left;
// What did not reach the file: lines its reader had no room for (they are left out, the link
// never waits for a trace), and the error that ended the writing.
static long lines_left_out;
// Keeps the first error. Once it is set, write_line stops writing and only counts the lines lost.
static int write_error;

static double ms_since_open(uint64_t us) { return double(us - opened_us) / 1000.0; }

// A line made with snprintf into size bytes: n as snprintf gave it.
static void write_line(const char* line, int n, size_t size) {
  if (n >= int(size)) n = int(size) - 1;  // cut at the end of its buffer
  if (n >= 0 && write_error == 0) {
    int written = host_append(file, line, n, 0);
    if (written == n) return;
    if (written < 0) write_error = errno;
  }
  lines_left_out++;
}

static void flush_burst() {
  if (file < 0 || burst.count == 0) return;
  // A full burst takes 12 characters for time and direction, 48 for the hexadecimal, 18 for the
  // ASCII with its gap and 1 for the newline: 79, which leaves room for a longer time.
  char line[128];
  int n = std::snprintf(line, sizeof line, "%10.3f %c", ms_since_open(burst.first_us), burst.direction);
  if (burst.secret) {
    n += std::snprintf(line + n, sizeof line - size_t(n), " <maker word>\n");
  } else {
    char ascii[BURST_BYTES + 1];
    for (int i = 0; i < burst.count; i++) {
      n += std::snprintf(line + n, sizeof line - size_t(n), " %02X", burst.bytes[i]);
      ascii[i] = shown_char(burst.bytes[i]);
    }
    ascii[burst.count] = 0;
    // Blanks stand in for the missing bytes so that the ASCII column lines up: a burst of 5 gets 3
    // * 11 = 33 of them.
    n += std::snprintf(line + n, sizeof line - size_t(n), "%*s  %s\n", 3 * (BURST_BYTES - burst.count), "",
                       ascii);
  }
  write_line(line, n, sizeof line);
  burst.count = 0;
}

static void close_trace() {
  flush_burst();
  if (file >= 0 && host_close_append(file) != 0 && write_error == 0) write_error = errno;
  file = -1;
}

int trace_start(const char* path) {
  close_trace();
  lines_left_out = 0;
  write_error = 0;
  file = host_open_append(path);
  return file >= 0 ? 0 : -1;
}

// The file is closed before the counters are looked at, because the last burst is written only
// then and may itself be lost.
int trace_stop(char* why, size_t size) {
  close_trace();
  if (lines_left_out == 0 && write_error == 0) return 0;
  if (write_error != 0)
    std::snprintf(why, size, "cut short: %s (%ld line%s not written)", std::strerror(write_error),
                  lines_left_out, lines_left_out == 1 ? "" : "s");
  else
    std::snprintf(why, size, "%ld line%s left out: its reader did not take them in time", lines_left_out,
                  lines_left_out == 1 ? "" : "s");
  return -1;
}

void trace_event(const char* what) {
  if (file < 0) return;
  // Must come before opened_us changes: the pending burst belongs to the old time base, and its
  // earlier first_us less a newer opening would wrap round as unsigned.
  flush_burst();
  uint64_t now = clock_us();
  if (std::strncmp(what, "open", 4) == 0) opened_us = now;
  char line[512];
  write_line(line, std::snprintf(line, sizeof line, "%10.3f   %s\n", ms_since_open(now), what), sizeof line);
}

void trace_secret(int n) {
  if (file < 0) return;
  flush_burst();
  secret_left = n;
}

void trace_byte(char direction, uint8_t b) {
  if (file < 0) return;
  uint64_t now = clock_us();
  bool secret = direction == '>' && secret_left > 0;
  if (secret) secret_left--;
  // A new line starts on a change of direction or masking, after a pause, or when 16 bytes are
  // held: 20 bytes sent without a pause give lines of 16 and 4. A masked burst has no length
  // limit, as it stores no bytes.
  if (burst.count > 0 && (burst.direction != direction || burst.secret != secret ||
                          (!secret && burst.count == BURST_BYTES) || now - burst.last_us > BURST_GAP_US))
    flush_burst();
  if (burst.count == 0) {
    burst.direction = direction;
    burst.first_us = now;
    burst.secret = secret;
  }
  burst.last_us = now;
  // Masked bytes are counted but not stored, so the index stays below BURST_BYTES.
  if (!secret) burst.bytes[burst.count] = b;
  burst.count++;
}
