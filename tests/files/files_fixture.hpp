// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh program with the colours, the default data path on drive A: and its directory.
#include <cstring>
#include <filesystem>
#include <string>

#include "files/data_file.hpp"
#include "core/state.hpp"
#include "setup/colours.hpp"
#include "support/harness.hpp"

struct FilesFixture : harness::Fixture {
  std::string data_dir;  // the host directory of A:\VRC38T\DATA

  void SetUp() override {
    Fixture::SetUp();
    colour_defaults();
    std::strcpy(g.frame.data_path, "A:\\VRC38T\\DATA");
    std::strcpy(g.frame.data_file, "VRC38T.DAT");
    data_dir = harness::drive_path('A') + "/VRC38T/DATA";
    std::filesystem::create_directories(data_dir);
  }

  // A data file: the header with the given version field and an image of a byte pattern.
  static std::string data_file(uint8_t seed, const char* version = "V0100") {
    std::string f(DATA_FILE_SIZE, '\xFF');
    f.replace(0, 6, "VRC38T");
    f.replace(10, 5, version);
    for (int i = 0; i < IMAGE_SIZE; i++) f[size_t(DATA_HEADER_SIZE + i)] = char(uint8_t(seed + i * 7));
    return f;
  }
  static bool edit_is(uint8_t seed) {
    for (int i = 0; i < IMAGE_SIZE; i++)
      if (g.model.edit[i] != uint8_t(seed + i * 7)) return false;
    return true;
  }
  static void fill_edit(uint8_t seed) {
    for (int i = 0; i < IMAGE_SIZE; i++) g.model.edit[i] = uint8_t(seed + i * 7);
  }
  void put(const std::string& name, const std::string& bytes) {
    harness::write_host_file(data_dir + "/" + name, bytes);
  }
  std::string get(const std::string& name) { return harness::read_host_file(data_dir + "/" + name); }
  bool shows(const char* text) { return harness::screen().find(text) != std::string::npos; }
};
