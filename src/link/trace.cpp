// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/trace.hpp"

#include <cstdio>
#include <cstring>

#include "core/shown_text.hpp"
#include "host/clock.hpp"
#include "host/files.hpp"

constexpr int BURST_BYTES = 16;
constexpr uint64_t BURST_GAP_US = 5000;  // a byte at 9600 8N2 takes 1.15 ms

static FILE* file;
static uint64_t opened_us;
static struct {
  char direction;
  uint64_t first_us, last_us;
  uint8_t bytes[BURST_BYTES];
  int count;
  bool secret;  // the burst is the maker word
} burst;
static int secret_left;

static double ms_since_open(uint64_t us) { return double(us - opened_us) / 1000.0; }

static void flush_burst() {
  if (!file || burst.count == 0) return;
  std::fprintf(file, "%10.3f %c", ms_since_open(burst.first_us), burst.direction);
  if (burst.secret) {
    std::fprintf(file, " <maker word>\n");
  } else {
    char ascii[BURST_BYTES + 1];
    for (int i = 0; i < burst.count; i++) {
      std::fprintf(file, " %02X", burst.bytes[i]);
      ascii[i] = shown_char(burst.bytes[i]);
    }
    ascii[burst.count] = 0;
    std::fprintf(file, "%*s  %s\n", 3 * (BURST_BYTES - burst.count), "", ascii);
  }
  std::fflush(file);
  burst.count = 0;
}

int trace_start(const char* path) {
  trace_stop();
  file = host_open_append(path);
  return file ? 0 : -1;
}

void trace_stop() {
  flush_burst();
  if (file) std::fclose(file);
  file = nullptr;
}

void trace_event(const char* what) {
  if (!file) return;
  flush_burst();
  uint64_t now = clock_us();
  if (std::strncmp(what, "open", 4) == 0) opened_us = now;
  std::fprintf(file, "%10.3f   %s\n", ms_since_open(now), what);
  std::fflush(file);
}

void trace_secret(int n) {
  if (!file) return;
  flush_burst();
  secret_left = n;
}

void trace_byte(char direction, uint8_t b) {
  if (!file) return;
  uint64_t now = clock_us();
  bool secret = direction == '>' && secret_left > 0;
  if (secret) secret_left--;
  if (burst.count > 0 && (burst.direction != direction || burst.secret != secret ||
                          (!secret && burst.count == BURST_BYTES) || now - burst.last_us > BURST_GAP_US))
    flush_burst();
  if (burst.count == 0) {
    burst.direction = direction;
    burst.first_us = now;
    burst.secret = secret;
  }
  burst.last_us = now;
  if (!secret) burst.bytes[burst.count] = b;
  burst.count++;
}
