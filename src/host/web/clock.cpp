// SPDX-License-Identifier: GPL-3.0-or-later
// Time from the browser's monotonic clock, and the program's one wait: it hands the browser its
// turn (Asyncify unwinds the program and resumes it) until the page wakes it or the time is up.
#include <emscripten.h>

#include <cmath>
#include <ctime>

#include "host/clock.hpp"
#include "host/web/web.hpp"

static double start_ms = emscripten_get_now();

double web_now_ms() { return emscripten_get_now(); }

uint32_t ticks() { return uint32_t((web_now_ms() - start_ms) / 1000.0 * TICKS_PER_SECOND); }

uint64_t clock_us() { return uint64_t((web_now_ms() - start_ms) * 1000.0); }

// Resolves with 1 when the page wakes it (a key, bytes from the cable), 0 when ms passed.
EM_ASYNC_JS(int, js_wait, (int ms), { return await Module.web.wait(ms); });

bool web_wait(int ms) {
  web_show_page();
  return js_wait(ms) != 0;
}

void wait_until_tick(uint32_t tick) {
  for (;;) {
    uint32_t now = ticks();
    if (int32_t(tick - now) <= 0) return;
    double due = start_ms + tick * 1000.0 / TICKS_PER_SECOND;
    web_wait(int(std::ceil(due - web_now_ms())) + 1);
  }
}

LocalTime local_time() {
  time_t t = time(nullptr);
  tm local{};
  localtime_r(&t, &local);
  return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                   local.tm_hour,        local.tm_min,     local.tm_sec};
}
