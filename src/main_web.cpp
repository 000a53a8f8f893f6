// SPDX-License-Identifier: GPL-3.0-or-later
// vrc38t in the browser: drive A: and the settings in the browser's own storage (the page
// mounts it at /vrc38t and keeps it), the help file and the font that come with the page, the
// cable on COM1; then the program.
#include <emscripten.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program.hpp"
#include "host/config.hpp"
#include "host/files.hpp"
#include "host/web/web.hpp"

constexpr const char* DRIVE_A = "/vrc38t/A";
constexpr const char* SETTINGS_DIR = "/vrc38t/config";
constexpr const char* BUNDLED_HELP = "/bundle/VRC38T.HLP";
constexpr const char* BUNDLED_FONT = "/bundle/font.bin";

EM_JS(void, js_stopped, (const char* why), { Module.web.stopped(UTF8ToString(why)); });

static int load_font(std::string& error) {
  std::vector<uint8_t> data;
  if (FILE* f = std::fopen(BUNDLED_FONT, "rb")) {
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    std::fclose(f);
  }
  return parse_console_font(data.data(), data.size(), &web.font, error);
}

int main() {
  std::string error;
  if (load_font(error) != 0 || prepare_default_drive(DRIVE_A, BUNDLED_HELP, error) != 0) {
    js_stopped(error.c_str());
    return 1;
  }
  map_drive('A', DRIVE_A);
  std::error_code ec;
  std::filesystem::create_directories(SETTINGS_DIR, ec);
  set_current_dir(SETTINGS_DIR);
  key_queue_reset(&web.keys);
  char name[] = "vrc38t";
  char* argv[] = {name, nullptr};
  program_main(1, argv);
  js_stopped("");
  return 0;
}
