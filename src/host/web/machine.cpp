// SPDX-License-Identifier: GPL-3.0-or-later
// The rest of the PC in the browser: the speaker through Web Audio, the printer as a text the
// page offers to download or print, the equipment word, and no shell to go to.
#include <emscripten.h>

#include <string>

#include "host/equipment.hpp"
#include "host/printer.hpp"
#include "host/shell.hpp"
#include "host/speaker.hpp"
#include "host/cp437.hpp"

EM_JS(void, js_speaker, (int hz, int on), { Module.web.speaker(hz, !!on); });
EM_JS(void, js_print, (const char* text), { Module.web.print(UTF8ToString(text)); });

static unsigned tone_hz = 1000;
static bool speaker_on;

void tone(unsigned hz) {
  tone_hz = hz;
  if (speaker_on) js_speaker(int(hz), 1);
}

void speaker(bool on) {
  speaker_on = on;
  js_speaker(int(tone_hz), on);
}

// One colour display, COM1 (the cable), drive A: in the browser's storage.
uint16_t equipment() { return equipment_word(false, 1, 1); }

int run_shell() { return -1; }

// The job as text: the PC characters as Unicode, the line and page ends kept.
static std::string job;

bool printer_ready() { return true; }

void printer_put(const char* bytes, int count) {
  for (int i = 0; i < count; i++) {
    uint8_t c = uint8_t(bytes[i]);
    if (c == '\r' || c == '\n' || c == '\f' || (c >= 0x20 && c < 0x7F))
      job += char(c);
    else
      job += cp437_glyph(c);
  }
}

int printer_end_job() {
  if (!job.empty()) js_print(job.c_str());
  job.clear();
  return 0;
}
