// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program keeps its things on Linux (the XDG base directories), where it runs from,
// and the configuration file's text.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "host/config.hpp"

namespace fs = std::filesystem;

// $HOME, else the user's home directory in the password database.
std::string home_dir() {
  const char* home = std::getenv("HOME");
  if (home && home[0]) return home;
  const passwd* pw = getpwuid(getuid());
  return pw && pw->pw_dir ? pw->pw_dir : "";
}

// An XDG base directory: the variable when it holds an absolute path, else HOME/fallback.
static std::string xdg_dir(const char* var, const char* fallback) {
  const char* v = std::getenv(var);
  if (v && v[0] == '/') return v;
  return home_dir() + "/" + fallback;
}

std::string config_dir() { return xdg_dir("XDG_CONFIG_HOME", ".config") + "/vrc38t"; }

std::string default_config_path() { return config_dir() + "/vrc38t.toml"; }

std::string default_drive_path() { return xdg_dir("XDG_DATA_HOME", ".local/share") + "/vrc38t/A"; }

// Looked at before it is opened, and opened without waiting: a FIFO or a device would wait for
// ever or never end.
int read_config_file(const std::string& path, std::string& text, std::string& error) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    int err = errno;
    if (err == ENOENT) return 1;
    error = path + ": " + std::strerror(err);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    error = path + ": " + (S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a plain file");
    return -1;
  }
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return -1;
  }
  bool plain = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  while (plain && text.size() <= MAX_CONFIG_BYTES) {
    char buf[8192];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = path + ": " + std::strerror(errno);
      close(fd);
      return -1;
    }
    if (n == 0) break;
    text.append(buf, size_t(n));
  }
  close(fd);
  if (!plain) {
    error = path + ": not a plain file";
    return -1;
  }
  if (text.size() > MAX_CONFIG_BYTES) {
    error = path + ": larger than 1 MiB, which no configuration is";
    return -1;
  }
  return 0;
}

std::string program_dir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? "" : exe.parent_path().string();
}
