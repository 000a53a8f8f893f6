// vrc38t: the host options and configuration, the drives and the terminal; then the program.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "frame/program.hpp"
#include "host/config.hpp"
#include "host/files.hpp"
#include "host/options.hpp"
#include "host/serial.hpp"
#include "host/posix/demo.hpp"
#include "host/term/term.hpp"
#if VRC38T_WINDOW
#include "host/window/window.hpp"
constexpr bool HAS_WINDOW = true;
#else
constexpr bool HAS_WINDOW = false;
#endif

// Opens the front end chosen, its host calls in the table. Returns 0, or -1 (message on stderr).
static int open_front_end(int front, bool mono, int serial_ports, int diskettes) {
#if VRC38T_WINDOW
  if (front == FRONT_WINDOW) {
    frontend_calls = window_calls;
    std::string error;
    if (window_open(WindowOptions{mono, serial_ports, diskettes}, error) == 0) return 0;
    std::fprintf(stderr, "vrc38t: %s\n", error.c_str());
    return -1;
  }
#endif
  (void)front;
  frontend_calls = term_calls;
  return term_open(TermOptions{mono, serial_ports, diskettes});
}

static void close_front_end() {
  term_close();
#if VRC38T_WINDOW
  window_close();
#endif
}

int main(int argc, char** argv) {
  HostOptions opt;
  int status = parse_host_options(argc, argv, opt, std::cout, std::cerr);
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
  int front = choose_front_end(opt, cfg, display_available(), HAS_WINDOW, error);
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
  if (opt.demo) {
    if (demo_start(VRC38T_SIM_PATH, VRC38T_DATA_DIR "/demo.eep", cfg.com[0], error) != 0) {
      std::fprintf(stderr, "vrc38t: --demo: %s\n", error.c_str());
      return 1;
    }
  }
  for (int i = 0; i < 2; i++) map_port(i, cfg.com[i].c_str());
  if (open_front_end(front, cfg.mono, mapped_ports(), !cfg.drives[0].empty() + !cfg.drives[1].empty()) != 0) {
    demo_stop();
    return 1;
  }

  std::vector<char*> args;
  for (std::string& a : opt.args) args.push_back(a.data());
  args.push_back(nullptr);
  program_main(int(args.size() - 1), args.data());
  close_front_end();
  demo_stop();
  return 0;
}
