// SPDX-License-Identifier: GPL-3.0-or-later
// vrc38t: the host options and configuration, the drives and the terminal; then the program.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.hpp"
#include "files/backup.hpp"
#include "app/program.hpp"
#include "host/config.hpp"
#include "host/files.hpp"
#include "host/options.hpp"
#include "host/printer.hpp"
#include "host/serial.hpp"
#include "link/trace.hpp"
#ifdef _WIN32
// Windows: the console front end, and the demo radio in this process; the window is Linux's
// alone.
#include "host/win32/arguments.hpp"
#include "host/win32/demo.hpp"
#include "host/wincon/wincon.hpp"
using TermOptions = ConsoleOptions;
static const FrontendCalls& term_calls = console_calls;
static void term_describe(const TermOptions& term) {
  console_describe(term);
  console_for_commands();
}
static int term_open(const TermOptions& term) { return console_open(term); }
static void term_close() { console_close(); }
static bool window_module_found() { return false; }
#else
#include "host/posix/demo.hpp"
#include "host/posix/window_module.hpp"
#include "host/term/term.hpp"
#endif

#ifndef _WIN32
// The window front end, once loaded.
static const WindowFrontEnd* window_front;
#endif

// Opens the front end chosen, its host calls in the table. A window that does not open is the
// end for --window (asked); the setting falls back to the terminal, as it does where there is
// no display at all. Returns 0, or -1 (message on stderr).
static int open_front_end(int front, bool asked, const TermOptions& term) {
#ifndef _WIN32
  if (front == FRONT_WINDOW) {
    std::string error;
    window_front = load_window_module(error);
    if (window_front) {
      frontend_calls = *window_front->calls;
      if (window_front->open(WindowOptions{term.mono, term.serial_ports, term.diskettes}, error) == 0)
        return 0;
    }
    if (asked) {
      std::fprintf(stderr, "vrc38t: %s\n", error.c_str());
      return -1;
    }
  }
#else
  (void)front;
  (void)asked;
#endif
  frontend_calls = term_calls;
  return term_open(term);
}

static void close_front_end() {
  term_close();
#ifndef _WIN32
  if (window_front) window_front->close();
#endif
}

// Ends the trace, saying what it lost: a command that succeeded has then lost output.
static int end_trace(const std::string& path, int status) {
  char why[256];
  if (trace_stop(why, sizeof why) == 0) return status;
  std::fprintf(stderr, "vrc38t: --trace %s: %s\n", path.c_str(), why);
  return status == 0 ? 2 : status;
}

int main(int argc, char** argv) {
  hold_standard_streams();
#ifdef _WIN32
  // The arguments as the system keeps them, in UTF-8 (argv has them in the ANSI code page).
  std::vector<std::string> utf8_args = program_arguments();
  std::vector<char*> utf8_argv;
  for (std::string& a : utf8_args) utf8_argv.push_back(a.data());
  if (!utf8_argv.empty()) {
    argc = int(utf8_argv.size());
    utf8_argv.push_back(nullptr);
    argv = utf8_argv.data();
  }
#endif
  HostOptions opt;
  int status = parse_host_options(argc, argv, opt, std::cout, std::cerr, cli_commands);
  if (status >= 0) return status;
  if (opt.list_ports) {
    list_serial_ports(stdout);
    return 0;
  }

  // Everything that can refuse to start does so here, before the terminal is touched.
  HostConfig cfg;
  std::string error;
  std::string path = opt.config.empty() ? default_config_path() : opt.config;
  if (read_host_config(path, !opt.config.empty(), cfg, error) != 0) {
    std::fprintf(stderr, "vrc38t: %s\n", error.c_str());
    return 2;
  }
  apply_host_options(opt, cfg);
#ifdef _WIN32
  // On Windows COM1 and COM2 are the system's ports of those names unless mapped otherwise.
  for (int i = 0; i < 2; i++)
    if (cfg.com[i].empty()) cfg.com[i] = i ? "COM2" : "COM1";
#endif
  // The commands print on the terminal whatever the display.
  bool command = opt.args.size() > 1 && is_cli_command(opt.args[1]);
  int front = command ? FRONT_TERMINAL
                      : choose_front_end(opt, cfg, display_available(), window_module_found(), error);
  if (front < 0) {
    std::fprintf(stderr, "vrc38t: %s\n", error.c_str());
    return 2;
  }
  if (cfg.drives[0].empty()) {
    cfg.drives[0] = default_drive_path();
    if (prepare_default_drive(cfg.drives[0], bundled_help_file(), error) != 0) {
      std::fprintf(stderr, "vrc38t: cannot set up drive A: %s\n", error.c_str());
      return 1;
    }
  }

  for (int i = 0; i < 26; i++) {
    if (!cfg.drives[i].empty()) map_drive(char('A' + i), cfg.drives[i].c_str());
  }
  // The program's current directory, where it keeps its settings file. When it cannot be made,
  // the settings are not kept, as on a disk that has no room for them.
  std::string settings = config_dir();
  std::error_code ec;
  std::filesystem::create_directories(settings, ec);
  set_current_dir(settings.c_str());
  if (opt.demo) {
    // The simulator is the one beside this program, with the demo image of its data directory.
    std::string data = data_dir();
    if (data.empty()) {
      std::fprintf(stderr, "vrc38t: --demo: the program's data directory is missing (%s/%s)\n",
                   program_dir().c_str(), VRC38T_DATA_FROM_BIN);
      return 1;
    }
#ifdef _WIN32
    if (demo_start((data + "/demo.eep").c_str(), cfg.com[0], error) != 0) {
#else
    std::string sim = program_dir() + "/ht880-sim";
    if (demo_start(sim.c_str(), (data + "/demo.eep").c_str(), cfg.com[0], error) != 0) {
#endif
      std::fprintf(stderr, "vrc38t: --demo: %s\n", error.c_str());
      return 1;
    }
  }
  for (int i = 0; i < 2; i++) map_port(i, cfg.com[i].c_str());
  set_printer_destination(cfg.printer.c_str());
  set_backup_directory(cfg.backup_dir.c_str());
  if (!opt.trace.empty() && trace_start(opt.trace.c_str()) != 0) {
    std::fprintf(stderr, "vrc38t: --trace %s: %s\n", opt.trace.c_str(), std::strerror(errno));
    demo_stop();
    return 2;
  }
  TermOptions term{cfg.mono, mapped_ports(), !cfg.drives[0].empty() + !cfg.drives[1].empty()};
  if (command) {
    frontend_calls = term_calls;
    term_describe(term);
    status = end_trace(opt.trace, cli_main(opt.args));
    demo_stop();
    return status;
  }
  if (open_front_end(front, opt.window, term) != 0) {
    end_trace(opt.trace, 1);
    demo_stop();
    return 1;
  }

  std::vector<char*> args;
  for (std::string& a : opt.args) args.push_back(a.data());
  args.push_back(nullptr);
  program_main(int(args.size() - 1), args.data());
  close_front_end();
  end_trace(opt.trace, 0);  // said; the program itself ended as it should
  demo_stop();
  return 0;
}
