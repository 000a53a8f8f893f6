// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The host configuration: the host directories of the drives, the devices of the COM ports,
// where printing goes and the display. Read once at start, before the terminal is touched.
#include <string>
#include <string_view>

// The system's printing: CUPS on Linux ("cups", "cups:QUEUE"), the spooler on Windows
// ("printer", the default printer, and "printer:NAME").
#ifdef _WIN32
constexpr char SPOOLER[] = "printer", SPOOLER_NAMED[] = "printer:NAME";
#else
constexpr char SPOOLER[] = "cups", SPOOLER_NAMED[] = "cups:QUEUE";
#endif

struct HostConfig {
  std::string drives[26];         // host directory of drive A:..Z:, "" when unmapped
  std::string com[2];             // device of COM1 and COM2, "" when unmapped
  std::string printer = SPOOLER;  // destination: SPOOLER, SPOOLER:NAME or "file:PATH" (made absolute)
  bool mono = false;
  std::string backup_dir;  // [backup] directory, "" for A:\VRC38T\BACKUP
  bool window = false;     // [display] window: the program in a window of its own where a display is
};

// The places below are the system's own (host/posix/places.cpp, host/win32/places.cpp).
// The user's home directory: $HOME (Windows: %USERPROFILE%), "" when unknown.
std::string home_dir();
// $XDG_CONFIG_HOME/vrc38t, else ~/.config/vrc38t (Windows: %APPDATA%\vrc38t): the configuration
// directory, which holds the host configuration and the program's settings file, and is the
// program's current directory.
std::string config_dir();
// config_dir()/vrc38t.toml.
std::string default_config_path();
// Reads a configuration file into cfg; a missing file is fine unless must_exist. Anything but a
// plain file (a FIFO, a device, a directory) and a file larger than MAX_CONFIG_BYTES are refused
// at once. Returns 0, or -1 with error set to a one-line message naming the file (and the line).
constexpr size_t MAX_CONFIG_BYTES = 1 << 20;
int read_host_config(const std::string& path, bool must_exist, HostConfig& cfg, std::string& error);
// The text of such a file, checked as read_host_config says: 0, 1 when there is no such file, or
// -1 with error set.
int read_config_file(const std::string& path, std::string& text, std::string& error);
// The same for text already read; path names it in messages.
int parse_host_config(const std::string& text, const std::string& path, HostConfig& cfg, std::string& error);

// A host directory as the user wrote it: "~/" stands for the home directory; made absolute.
std::string host_path(std::string_view written);

// $XDG_DATA_HOME/vrc38t/A, else ~/.local/share/vrc38t/A (Windows: %LOCALAPPDATA%\vrc38t\A).
std::string default_drive_path();
// The directory of the running program's executable, "" when unknown.
std::string program_dir();
// Where the files that come with the program are (the help file, the demo radio's EEPROM):
// share/vrc38t beside the bin directory of an installed program, the source tree's data/ for
// one in its build tree; "" when there is neither.
std::string data_dir();
// The help file that comes with the program (VRC38T.HLP in data_dir()), "" when not found.
std::string bundled_help_file();
// Makes the default drive usable: on the first start (dir missing) creates it with VRC38T\DATA,
// and puts help_file into VRC38T when that holds no help file yet (a missing help_file is fine).
// Returns 0, or -1 with error set.
int prepare_default_drive(const std::string& dir, const std::string& help_file, std::string& error);
