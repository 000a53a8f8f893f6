// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ht880-sim on a new pseudo-terminal, with its EEPROM and its report in files of a temporary
// directory; and the real vrc38t run as a command (no terminal), its output and status taken.
#include <sys/types.h>

#include <string>
#include <vector>

namespace e2e {

struct SimulatedRadio {
  pid_t pid = -1;
  std::string device;  // the pty the programmer opens
  std::string dir;     // its temporary directory, "" when its files are where it was told
  std::string eeprom;  // its EEPROM file, saved on every change
  std::string report;  // its report (--report-file): sessions, and what it does in the test mode

  // options: more of ht880-sim's ("--silent-after", "500"). eeprom: where its EEPROM file goes
  // (its report beside it, with .log added; both are kept), else in a temporary directory.
  explicit SimulatedRadio(const std::string& image, const std::vector<std::string>& options = {},
                          const std::string& eeprom = "");
  ~SimulatedRadio();
  SimulatedRadio(const SimulatedRadio&) = delete;
  SimulatedRadio& operator=(const SimulatedRadio&) = delete;
};

struct Ran {
  int status = -1;  // the exit status, -1 when it did not end by itself within the deadline
  std::string out, err;
};
// Runs the binary with the arguments in cwd, with env added to the environment; stdin is
// /dev/null and stdout and stderr are pipes (so no terminal is attached). stdout_to: stdout is
// that file instead (opened for writing), or closed for STDOUT_CLOSED.
constexpr char STDOUT_CLOSED[] = "(closed)";
Ran run_program(const std::string& binary, const std::vector<std::string>& args, const std::string& cwd,
                const std::vector<std::pair<std::string, std::string>>& env = {},
                const std::string& stdout_to = "");

}  // namespace e2e
