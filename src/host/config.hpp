#pragma once
// The host configuration: the host directories of the drives, the devices of the COM ports,
// where printing goes and the display. Read once at start, before the terminal is touched.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct HostConfig {
  std::string drives[26];  // host directory of drive A:..Z:, "" when unmapped
  std::string com[2];      // device of COM1 and COM2, "" when unmapped
  std::vector<std::pair<std::string, std::string>> printer;  // [printer] keys and values, by key
  bool mono = false;
  bool window = false;  // [display] window: the program in a window of its own where a display is
};

// $XDG_CONFIG_HOME/vrc38t/vrc38t.toml, else ~/.config/vrc38t/vrc38t.toml.
std::string default_config_path();
// Reads a configuration file into cfg; a missing file is fine unless must_exist.
// Returns 0, or -1 with error set to a message naming the file and the line.
int read_host_config(const std::string& path, bool must_exist, HostConfig& cfg, std::string& error);
// The same for text already read; path names it in messages.
int parse_host_config(const std::string& text, const std::string& path, HostConfig& cfg, std::string& error);

// A host directory as the user wrote it: "~/" stands for the home directory; made absolute.
std::string host_path(std::string_view written);

// $XDG_DATA_HOME/vrc38t/A, else ~/.local/share/vrc38t/A.
std::string default_drive_path();
// The help file that comes with the program (data/VRC38T.HLP of the build).
std::string bundled_help_file();
// Makes the default drive usable: on the first start (dir missing) creates it with VRC38T\DATA,
// and puts help_file into VRC38T when that holds no help file yet (a missing help_file is fine).
// Returns 0, or -1 with error set.
int prepare_default_drive(const std::string& dir, const std::string& help_file, std::string& error);
