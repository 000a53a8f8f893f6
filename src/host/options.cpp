// The host options of the command line, with CLI11.
#include "host/options.hpp"

#include <cctype>
#include <cstdlib>
#include <ostream>

#include <CLI/CLI.hpp>

int parse_host_options(int argc, const char* const* argv, HostOptions& opt, std::ostream& out,
                       std::ostream& err) {
  CLI::App app{
      "VRC-38T, the programming tool for the HT-880V and HT-880U radios.\n"
      "The service keywords (memmap, fmake) follow the host options.",
      "vrc38t"};
  app.allow_extras();
  app.set_version_flag("--version", std::string("vrc38t ") + VRC38T_VERSION, "Show the version and exit");
  std::vector<std::string> drives;
  app.add_flag("--mono", opt.mono, "Monochrome display");
  app.add_option("--config", opt.config, "Host configuration file")->type_name("FILE");
  app.add_option("--drive", drives, "Map drive letter X to directory DIR (repeatable)")
      ->type_name("X=DIR")
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--com1", opt.com[0], "Serial device of COM1")->type_name("DEV");
  app.add_option("--com2", opt.com[1], "Serial device of COM2")->type_name("DEV");
  app.add_flag("--demo", opt.demo, "Start the simulated radio on a pseudo-terminal as COM1");
  app.add_flag("--list-ports", opt.list_ports, "List the serial ports found, with their USB descriptions");
  app.add_flag("--window", opt.window, "Run in a window of its own instead of the terminal");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int status = app.exit(e, out, err);
    return status == 0 ? 0 : 2;
  }

  opt.args.assign(1, argc > 0 ? argv[0] : "vrc38t");
  for (const std::string& a : app.remaining()) {
    if (a.size() > 1 && a[0] == '-') {
      err << "vrc38t: unknown option '" << a << "' (vrc38t --help lists the options)\n";
      return 2;
    }
    opt.args.push_back(a);
  }
  for (const std::string& d : drives) {
    if (d.size() < 3 || !std::isalpha(uint8_t(d[0])) || d[1] != '=') {
      err << "vrc38t: --drive wants X=DIR (a drive letter, '=', a directory), not '" << d << "'\n";
      return 2;
    }
    opt.drives.emplace_back(char(std::toupper(uint8_t(d[0]))), host_path(d.substr(2)));
  }
  return -1;
}

void apply_host_options(const HostOptions& opt, HostConfig& cfg) {
  for (const auto& [letter, dir] : opt.drives) cfg.drives[letter - 'A'] = dir;
  for (int i = 0; i < 2; i++) {
    if (!opt.com[i].empty()) cfg.com[i] = opt.com[i];
  }
  if (opt.mono) cfg.mono = true;
}

bool display_available() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
}

int choose_front_end(const HostOptions& opt, const HostConfig& cfg, bool display, bool built,
                     std::string& error) {
  if (opt.window && !built) {
    error = "--window: this vrc38t was built without the window (VRC38T_WINDOW=OFF)";
    return -1;
  }
  if (opt.window && !display) {
    error = "--window: no graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return -1;
  }
  return (opt.window || cfg.window) && display && built ? FRONT_WINDOW : FRONT_TERMINAL;
}
