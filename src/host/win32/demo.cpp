// SPDX-License-Identifier: GPL-3.0-or-later
// The demo radio on Windows: the simulated radio's state machine in this process, fed on the
// real clock.
#include "host/win32/demo.hpp"

#include <cstring>
#include <filesystem>

#include "host/clock.hpp"
#include "host/config.hpp"
#include "host/win32/win32.hpp"
#include "radio_sim.hpp"

namespace fs = std::filesystem;

static bool running;
static Sim sim;
static std::string radio_file;
static uint64_t line_free_us;  // when the program's side of the line is free again

// The whole file of exactly the EEPROM's size: 0, or -1.
static int load(const std::string& path, uint8_t* eeprom) {
  HANDLE f =
      CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return -1;
  uint8_t bytes[SIM_EEPROM_SIZE + 1];
  DWORD n = 0;
  bool ok = ReadFile(f, bytes, sizeof bytes, &n, nullptr) && n == SIM_EEPROM_SIZE;
  CloseHandle(f);
  if (ok) std::memcpy(eeprom, bytes, SIM_EEPROM_SIZE);
  return ok ? 0 : -1;
}

// Replaced whole: a new file beside it, then moved over it.
static int save(const std::string& path, const uint8_t* eeprom) {
  std::wstring temp = widen(path + ".new");
  HANDLE f =
      CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return -1;
  DWORD n = 0;
  bool ok = WriteFile(f, eeprom, SIM_EEPROM_SIZE, &n, nullptr) && n == SIM_EEPROM_SIZE && FlushFileBuffers(f);
  if (!CloseHandle(f)) ok = false;
  if (ok)
    ok = MoveFileExW(temp.c_str(), widen(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileW(temp.c_str());
  return ok ? 0 : -1;
}

int demo_start(const char* image_file, std::string& device, std::string& error) {
  radio_file = (fs::path(default_drive_path()).parent_path() / "demo-radio.eep").string();
  std::error_code ec;
  fs::create_directories(fs::path(radio_file).parent_path(), ec);
  sim_init(sim, SIM_VHF);
  if (load(radio_file, sim.eeprom) != 0) {
    if (load(image_file, sim.eeprom) != 0) {
      error = std::string(image_file) + ": " + error_text(GetLastError());
      return -1;
    }
    if (save(radio_file, sim.eeprom) != 0) {
      error = radio_file + ": " + error_text(GetLastError());
      return -1;
    }
  }
  running = true;
  device = DEMO_DEVICE;
  return 0;
}

void demo_stop() {
  if (!running) return;
  demo_line_close();
  running = false;
}

bool demo_line(const char* device) { return running && std::strcmp(device, DEMO_DEVICE) == 0; }

void demo_line_open() {
  line_free_us = clock_us();
  while (sim_take(sim, UINT64_MAX) >= 0) {}  // what was on its way when the line closed
}

// What was written is saved as the program closes the line.
void demo_line_close() {
  sim_end_session(sim);
  if (sim.dirty && save(radio_file, sim.eeprom) == 0) sim.dirty = false;
}

int demo_line_write(const uint8_t* bytes, int count) {
  for (int i = 0; i < count; i++) sim_receive(sim, bytes[i], sim_wire_arrival(&line_free_us, clock_us()));
  return count;
}

int demo_line_read(uint8_t* bytes, int max) {
  uint64_t now = clock_us();
  int n = 0;
  for (int b; n < max && (b = sim_take(sim, now)) >= 0;) bytes[n++] = uint8_t(b);
  return n;
}

void demo_line_discard() {
  uint64_t now = clock_us();
  while (sim_take(sim, now) >= 0) {}
}

void demo_line_wait(uint32_t tick) {
  uint64_t due;
  uint64_t until = (uint64_t(tick) * 65536ull * 1000000ull + 1193180 - 1) / 1193180;
  if (sim_pending(sim, &due) && due < until) until = due;
  sleep_until_us(until);
}
