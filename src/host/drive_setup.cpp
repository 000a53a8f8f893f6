// SPDX-License-Identifier: GPL-3.0-or-later
// The default drive A: made usable on the first start, with the help file that comes with the
// program.
#include <strings.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/config.hpp"
#include "host/files.hpp"

namespace fs = std::filesystem;

// A file in dir whose name is name in any case.
static bool has_file_named(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    if (strcasecmp(e.path().filename().string().c_str(), name.c_str()) == 0) return true;
  }
  return false;
}

int prepare_default_drive(const std::string& dir, const std::string& help_file, std::string& error) {
  std::error_code ec;
  fs::path root(dir), home = root / "VRC38T";
  if (!fs::exists(root, ec)) {
    fs::create_directories(home / "DATA", ec);
    if (ec) {
      error = (home / "DATA").string() + ": " + ec.message();
      return -1;
    }
  }
  if (!fs::is_directory(home, ec) || !fs::exists(help_file, ec) || has_file_named(home, "VRC38T.HLP"))
    return 0;
  // The copy appears whole under its name, or not at all: programs started at the same time
  // each make one, and the first in place stays.
  std::ifstream in(help_file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad()) {
    error = help_file + ": cannot be read";
    return -1;
  }
  std::string copy = (home / "VRC38T.HLP").string();
  if (host_create_file(copy.c_str(), bytes.data(), int(bytes.size())) != 0 && errno != EEXIST) {
    error = copy + ": " + std::strerror(errno);
    return -1;
  }
  return 0;
}
