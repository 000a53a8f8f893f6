// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line: read, write, verify, show and diff run the radio exchanges of the screens
// without the full screen. Results go to stdout, messages and progress to stderr; the exit
// status is 0 for success, 1 for a radio or link failure, 2 for bad usage or a bad file.
#include <string>
#include <vector>

// The subcommands' names.
extern const std::vector<std::string> cli_commands;
bool is_cli_command(const std::string& word);
// args: the program name, then the subcommand and its arguments. The host (drives, ports, trace)
// is set up already.
int cli_main(const std::vector<std::string>& args);
