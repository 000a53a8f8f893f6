// SPDX-License-Identifier: GPL-3.0-or-later
// The host options of the command line, with CLI11.
#include "host/options.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ostream>

#include <CLI/CLI.hpp>

static int finish_drives(const std::vector<std::string>& drives, HostOptions& opt, std::ostream& err);
static const std::string* command_meant(const std::string& word, const std::vector<std::string>& commands);

int parse_host_options(int argc, const char* const* argv, HostOptions& opt, std::ostream& out,
                       std::ostream& err, const std::vector<std::string>& commands) {
  CLI::App app{
      "VRC-38T, the programming tool for the HT-880V and HT-880U radios.\n"
      "The service keywords (memmap, fmake) follow the host options.",
      "vrc38t"};
  // The commands are named from their list, so a new one is never missing here.
  std::string names;
  for (const std::string& name : commands) names += (names.empty() ? "" : "|") + name;
  if (!commands.empty())
    app.footer("Without the full screen: vrc38t [host options] " + names + " ... (vrc38t " + commands[0] +
               " --help, ...)");
  app.allow_extras();
  // A command takes all the words after it as its own, --help included.
  std::vector<CLI::App*> subcommands;
  for (const std::string& name : commands) {
    CLI::App* c = app.add_subcommand(name, "");
    c->prefix_command();
    c->set_help_flag();
    c->group("");  // listed in the footer
    subcommands.push_back(c);
  }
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
  app.add_flag("--list-ports", opt.list_ports,
               "List the serial ports, whether you may open them, and why not");
  app.add_option("--trace", opt.trace, "Append every byte on the serial line to FILE (for bug reports)")
      ->type_name("FILE");
  app.add_flag("--window", opt.window, "Run in a window of its own instead of the terminal");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int status = app.exit(e, out, err);
    return status == 0 ? 0 : 2;
  }

  opt.args.assign(1, argc > 0 ? argv[0] : "vrc38t");
  for (CLI::App* c : subcommands) {
    if (!c->parsed()) continue;
    opt.args.push_back(c->get_name());
    for (const std::string& a : c->remaining()) opt.args.push_back(a);
    return finish_drives(drives, opt, err);
  }
  for (const std::string& a : app.remaining()) {
    if (a.size() > 1 && a[0] == '-') {
      err << "vrc38t: unknown option '" << a << "' (vrc38t --help lists the options)\n";
      return 2;
    }
    opt.args.push_back(a);
  }
  // A first word a letter or two off a command (or in other case) is a slip of the hand, not one
  // of the words the program ignores.
  if (opt.args.size() > 1) {
    if (const std::string* meant = command_meant(opt.args[1], commands)) {
      err << "vrc38t: unknown command '" << opt.args[1] << "': did you mean " << *meant
          << "? (vrc38t --help lists the commands)\n";
      return 2;
    }
  }
  return finish_drives(drives, opt, err);
}

// The edit distance of two words (letters inserted, removed or changed), without regard to case.
static size_t edit_distance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); j++) row[j] = j;
  for (size_t i = 1; i <= a.size(); i++) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); j++) {
      size_t above = row[j];
      bool same = std::tolower(uint8_t(a[i - 1])) == std::tolower(uint8_t(b[j - 1]));
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The command nearest the word when it lies at most two letters from it, else nullptr.
static const std::string* command_meant(const std::string& word, const std::vector<std::string>& commands) {
  constexpr size_t SLIP = 2;
  const std::string* meant = nullptr;
  size_t nearest = SLIP + 1;
  for (const std::string& c : commands) {
    size_t d = edit_distance(word, c);
    if (d < nearest) {
      nearest = d;
      meant = &c;
    }
  }
  return meant;
}

// The --drive options into opt: -1, or 2 after a message for a wrong one.
static int finish_drives(const std::vector<std::string>& drives, HostOptions& opt, std::ostream& err) {
  for (const std::string& d : drives) {
    // The size test comes first and guards the indexing: "A=/" passes, "A=" is refused.
    if (d.size() < 3 || !std::isalpha(uint8_t(d[0])) || d[1] != '=') {
      err << "vrc38t: --drive wants X=DIR (a drive letter, '=', a directory), not '" << d << "'\n";
      return 2;
    }
    opt.drives.emplace_back(char(std::toupper(uint8_t(d[0]))), host_path(d.substr(2)));
  }
  return -1;
}

void apply_host_options(const HostOptions& opt, HostConfig& cfg) {
  // 'C' - 'A' is index 2; for a repeated letter the last mapping wins.
  for (const auto& [letter, dir] : opt.drives) cfg.drives[letter - 'A'] = dir;
  for (int i = 0; i < 2; i++) {
    if (!opt.com[i].empty()) cfg.com[i] = opt.com[i];
  }
  // The option can only switch mono on; without it the configured value stands.
  if (opt.mono) cfg.mono = true;
}

bool display_available() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    // A variable set to an empty string counts as unset.
    if (v && *v) return true;
  }
  return false;
}

// An explicit --window that can't be met is an error, while a configured window quietly falls back
// to the terminal.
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
