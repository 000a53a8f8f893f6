// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The host options of the command line. They are taken out first; what is left (the service
// keywords "memmap" and "fmake") goes to the program in its order.
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "host/config.hpp"

struct HostOptions {
  bool mono = false;                                 // --mono
  std::string config;                                // --config FILE, "" for the default file
  std::vector<std::pair<char, std::string>> drives;  // --drive X=DIR, letter upper case, in order
  std::string com[2];                                // --com1 DEV, --com2 DEV
  bool demo = false;                                 // --demo: COM1 is the simulated radio
  bool list_ports = false;                           // --list-ports
  std::string trace;                                 // --trace FILE
  bool window = false;                               // --window
  std::vector<std::string> args;                     // the program's arguments, argv[0] first
};

// Reads the command line into opt. Returns -1 when the program is to run, or the exit status
// when the command line has been answered: 0 after --help or --version (printed on out), 2 for a
// wrong command line (message on err), among them a first word that misses one of commands by
// one or two letters or only in its case ("did you mean read?").
// A word of commands starts a command line of its own: it and every word after it go to the
// program's arguments unchecked. Other words go to the program, which ignores those it does not
// know.
int parse_host_options(int argc, const char* const* argv, HostOptions& opt, std::ostream& out,
                       std::ostream& err, const std::vector<std::string>& commands = {});
// Puts the options over the configuration file: --drive replaces that drive, --com1 and --com2
// their port, --mono sets mono.
void apply_host_options(const HostOptions& opt, HostConfig& cfg);

// A graphical display is there to open a window on (DISPLAY or WAYLAND_DISPLAY is set).
bool display_available();

// The front end the program runs in.
enum FrontEnd { FRONT_TERMINAL, FRONT_WINDOW };
// The window for --window, and for [display] window = true where there is a graphical display
// (display) and the program has the window (built); else the terminal. Returns the front end,
// or -1 with error set when --window cannot be had.
int choose_front_end(const HostOptions& opt, const HostConfig& cfg, bool display, bool built,
                     std::string& error);
