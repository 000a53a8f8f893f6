// SPDX-License-Identifier: GPL-3.0-or-later
// The host configuration file (TOML) and the default drive A:.
#include "host/config.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <toml++/toml.h>

#include "host/shown_text.hpp"
#include "host/files.hpp"

namespace fs = std::filesystem;

// $HOME, else the user's home directory in the password database.
static std::string home_dir() {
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

static std::string where(const std::string& path, const toml::source_region& at) {
  return path + ":" + std::to_string(at.begin.line) + ": ";
}

std::string host_path(std::string_view written) {
  std::string s(written);
  if (s == "~" || s.starts_with("~/")) s = home_dir() + s.substr(1);
  std::error_code ec;
  fs::path p = fs::absolute(s, ec);
  return ec ? s : p.string();
}

// Each reader takes one table; returns 0, or -1 with error set for the first wrong entry.
static int read_drives(const toml::table& t, const std::string& path, HostConfig& cfg, std::string& error) {
  for (auto&& [k, v] : t) {
    std::string_view name = k.str();
    char letter = name.size() == 1 ? char(std::toupper(uint8_t(name[0]))) : 0;
    if (letter < 'A' || letter > 'Z') {
      error = where(path, k.source()) + "[drives] has '" + shown_text(name) + "': a drive is a letter A to Z";
      return -1;
    }
    if (!v.is_string() || v.as_string()->get().empty()) {
      error =
          where(path, k.source()) + "[drives] " + std::string(name) + " must be a directory name in quotes";
      return -1;
    }
    cfg.drives[letter - 'A'] = host_path(v.as_string()->get());
  }
  return 0;
}

static int read_ports(const toml::table& t, const std::string& path, HostConfig& cfg, std::string& error) {
  for (auto&& [k, v] : t) {
    int port = k.str() == "com1" ? 0 : k.str() == "com2" ? 1 : -1;
    if (port < 0) {
      error =
          where(path, k.source()) + "[ports] has '" + shown_text(k.str()) + "': the ports are com1 and com2";
      return -1;
    }
    if (!v.is_string() || v.as_string()->get().empty()) {
      error =
          where(path, k.source()) + "[ports] " + std::string(k.str()) + " must be a device name in quotes";
      return -1;
    }
    cfg.com[port] = v.as_string()->get();
  }
  return 0;
}

// The destination: "cups" (the CUPS default destination), "cups:NAME" or "file:PATH".
static int read_printer(const toml::table& t, const std::string& path, HostConfig& cfg, std::string& error) {
  for (auto&& [k, v] : t) {
    if (k.str() != "destination") {
      error = where(path, k.source()) + "[printer] has '" + shown_text(k.str()) +
              "': the only setting is destination";
      return -1;
    }
    std::string d = v.is_string() ? v.as_string()->get() : "";
    if (d.starts_with("file:") && d.size() > 5) {
      cfg.printer = "file:" + host_path(d.substr(5));
    } else if (d == "cups" || (d.starts_with("cups:") && d.size() > 5)) {
      cfg.printer = d;
    } else {
      error =
          where(path, k.source()) + "[printer] destination must be \"cups\", \"cups:QUEUE\" or \"file:PATH\"";
      return -1;
    }
  }
  return 0;
}

static int read_display(const toml::table& t, const std::string& path, HostConfig& cfg, std::string& error) {
  for (auto&& [k, v] : t) {
    bool* setting = k.str() == "mono" ? &cfg.mono : k.str() == "window" ? &cfg.window : nullptr;
    if (!setting) {
      error = where(path, k.source()) + "[display] has '" + shown_text(k.str()) +
              "': the settings are mono and window";
      return -1;
    }
    if (!v.is_boolean()) {
      error = where(path, k.source()) + "[display] " + std::string(k.str()) + " must be true or false";
      return -1;
    }
    *setting = v.as_boolean()->get();
  }
  return 0;
}

static int read_backup(const toml::table& t, const std::string& path, HostConfig& cfg, std::string& error) {
  for (auto&& [k, v] : t) {
    if (k.str() != "directory") {
      error = where(path, k.source()) + "[backup] has '" + shown_text(k.str()) +
              "': the only setting is directory";
      return -1;
    }
    if (!v.is_string() || v.as_string()->get().empty()) {
      error = where(path, k.source()) + "[backup] directory must be a directory name in quotes";
      return -1;
    }
    cfg.backup_dir = host_path(v.as_string()->get());
  }
  return 0;
}

int parse_host_config(const std::string& text, const std::string& path, HostConfig& cfg, std::string& error) {
  toml::table doc;
  try {
    doc = toml::parse(text, path);
  } catch (const toml::parse_error& e) {
    error = where(path, e.source()) + shown_text(e.description());  // it may quote the file's bytes
    return -1;
  }
  for (auto&& [k, v] : doc) {
    std::string_view name = k.str();
    int (*reader)(const toml::table&, const std::string&, HostConfig&, std::string&) =
        name == "drives"    ? read_drives
        : name == "ports"   ? read_ports
        : name == "printer" ? read_printer
        : name == "display" ? read_display
        : name == "backup"  ? read_backup
                            : nullptr;
    if (!reader) {
      error = where(path, k.source()) + "unknown setting '" + shown_text(name) +
              "': the tables are [drives], [ports], [printer], [display] and [backup]";
      return -1;
    }
    if (!v.is_table()) {
      error = where(path, k.source()) + "'" + std::string(name) + "' must be a table: [" + std::string(name) +
              "]";
      return -1;
    }
    if (reader(*v.as_table(), path, cfg, error) != 0) return -1;
  }
  return 0;
}

int read_host_config(const std::string& path, bool must_exist, HostConfig& cfg, std::string& error) {
  // Looked at before it is opened, and opened without waiting: a FIFO or a device would wait
  // for ever or never end.
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    int err = errno;
    if (err == ENOENT && !must_exist) return 0;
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
  std::string text;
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
  return parse_host_config(text, path, cfg, error);
}

std::string program_dir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? "" : exe.parent_path().string();
}

// An installed program has its files in the data directory beside its bin directory
// (VRC38T_DATA_FROM_BIN, "../share/vrc38t" for bin/ and share/); a program in its build tree
// finds them through the link vrc38t-data that the build puts beside it. Never a path compiled
// in: the same program works from /usr, /usr/local, an unpacked package or the build tree.
std::string data_dir() {
  std::string dir = program_dir();
  if (dir.empty()) return "";
  std::error_code ec;
  for (const char* rel : {VRC38T_DATA_FROM_BIN, "vrc38t-data"}) {
    fs::path p = fs::path(dir) / rel;
    if (fs::is_directory(p, ec)) return p.lexically_normal().string();
  }
  return "";
}

std::string bundled_help_file() {
  std::string dir = data_dir();
  return dir.empty() ? "" : dir + "/VRC38T.HLP";
}
