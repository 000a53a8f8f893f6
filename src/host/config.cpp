// SPDX-License-Identifier: GPL-3.0-or-later
// The host configuration file (TOML) and the default drive A:.
#include "host/config.hpp"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <strings.h>

#include <toml++/toml.h>

#include "host/shown_text.hpp"
#include "host/files.hpp"

namespace fs = std::filesystem;

// Turns TOML text into a HostConfig and finds the files installed with the program.
// read_host_config gets the text and passes it to parse_host_config, which picks one reader for
// each top-level table; the reader checks each entry and stores it in cfg. The first wrong entry
// ends the work with -1 and a message that starts with the path and line. Values stored before it
// stay in cfg, and settings the text doesn't name keep what cfg held.
static std::string where(const std::string& path, const toml::source_region& at) {
  return path + ":" + std::to_string(at.begin.line) + ": ";
}

std::string host_path(std::string_view written) {
  std::string s(written);
  // "~\" too where the system's separator is the backslash (Windows).
  bool backslash = fs::path::preferred_separator == '\\';
  // substr(1) keeps the separator: with the home directory /home/u, "~/radio" becomes
  // "/home/u/radio". A tilde followed by anything else, as in "~x/radio", stays an ordinary
  // relative name.
  if (s == "~" || s.starts_with("~/") || (backslash && s.starts_with("~\\"))) s = home_dir() + s.substr(1);
  std::error_code ec;
  fs::path p = fs::absolute(s, ec);
  // When the absolute path can't be formed, the text is returned with its tilde already replaced.
  return ec ? s : p.string();
}

// Each reader takes one table; returns 0, or -1 with error set for the first wrong entry.
static int read_drives(const toml::table& t, const std::string& path, HostConfig& cfg, std::string& error) {
  for (auto&& [k, v] : t) {
    std::string_view name = k.str();
    // A name that isn't one character long gives 0, which fails the range test below. Either case
    // is taken, so "c" and "C" both set drives[2]; TOML keeps them as separate keys, and the one
    // visited last stands.
    char letter = name.size() == 1 ? char(std::toupper(uint8_t(name[0]))) : 0;
    if (letter < 'A' || letter > 'Z') {
      error = where(path, k.source()) + "[drives] has '" + shown_text(name) + "': a drive is a letter A to Z";
      return -1;
    }
    // The type test must come first, as as_string() gives a null pointer for other types.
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
    // The match is exact, so "COM1" in capitals is refused.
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
    // Stored as written: a device name doesn't go through host_path as a drive's directory does.
    cfg.com[port] = v.as_string()->get();
  }
  return 0;
}

// The destination: the spooler (SPOOLER, the system's default printer), SPOOLER:NAME or "file:PATH".
static int read_printer(const toml::table& t, const std::string& path, HostConfig& cfg, std::string& error) {
  for (auto&& [k, v] : t) {
    if (k.str() != "destination") {
      error = where(path, k.source()) + "[printer] has '" + shown_text(k.str()) +
              "': the only setting is destination";
      return -1;
    }
    // A value that isn't a string becomes "", which matches no form below and so ends in the error
    // branch.
    std::string d = v.is_string() ? v.as_string()->get() : "";
    // The size test refuses a bare "file:" with no path after it.
    if (d.starts_with("file:") && d.size() > 5) {
      cfg.printer = "file:" + host_path(d.substr(5));
    } else if (d == SPOOLER || (d.starts_with(std::string(SPOOLER) + ":") && d.size() > sizeof SPOOLER)) {
      // sizeof SPOOLER counts the closing NUL, which makes up for the colon: with "cups" it is 5,
      // so "cups:" is refused and "cups:x" passes.
      cfg.printer = d;
    } else {
      error = where(path, k.source()) + "[printer] destination must be \"" + SPOOLER + "\", \"" +
              SPOOLER_NAMED + "\" or \"file:PATH\"";
      return -1;
    }
  }
  return 0;
}

static int read_display(const toml::table& t, const std::string& path, HostConfig& cfg, std::string& error) {
  for (auto&& [k, v] : t) {
    // Points at the field to set, so both settings share the type check and the store below.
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
    // All readers have one signature, so a new table needs a reader, a line here and its name in
    // the message below.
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
    // Catches a known name used as a plain value, such as drives = 1, before as_table() is
    // dereferenced.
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
  std::string text;
  int found = read_config_file(path, text, error);
  if (found < 0 || (found > 0 && must_exist)) {
    // A result above 0 means there is no such file, and the message for that is made here; below
    // 0, read_config_file has already set error.
    if (found > 0) error = path + ": " + std::strerror(ENOENT);
    return -1;
  }
  // An optional file that is missing counts as success and leaves cfg untouched.
  return found > 0 ? 0 : parse_host_config(text, path, cfg, error);
}

// An installed program has its files in the data directory beside its bin directory
// (VRC38T_DATA_FROM_BIN, "../share/vrc38t" for bin/ and share/); a program in its build tree
// finds them through the link vrc38t-data that the build puts beside it. Never a path compiled
// in: the same program works from /usr, /usr/local, an unpacked package or the build tree.
std::string data_dir() {
  std::string dir = program_dir();
  if (dir.empty()) return "";
  std::error_code ec;
  // The installed layout is tried before the build tree's link, so it wins where both exist.
  for (const char* rel : {VRC38T_DATA_FROM_BIN, "vrc38t-data"}) {
    fs::path p = fs::path(dir) / rel;
    // The path is tidied as text only: /usr/bin/../share/vrc38t becomes /usr/share/vrc38t.
    if (fs::is_directory(p, ec)) return p.lexically_normal().string();
  }
  return "";
}

// Only the directory is checked here; prepare_default_drive tests whether the file itself exists.
std::string bundled_help_file() {
  std::string dir = data_dir();
  return dir.empty() ? "" : dir + "/VRC38T.HLP";
}
