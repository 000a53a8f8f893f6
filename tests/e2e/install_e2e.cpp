// SPDX-License-Identifier: GPL-3.0-or-later
// The program as installed: cmake --install into a temporary prefix, the Debian package
// unpacked into a temporary root, and the manual pages.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/pty_terminal.hpp"
#include "e2e/simulated_radio.hpp"

namespace fs = std::filesystem;
using e2e::Ran;
using e2e::read_file;
using e2e::run_program;

namespace {

// Whether a process runs the executable at path.
bool running(const std::string& path) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::error_code ec;
    if (fs::read_symlink(entry.path() / "exe", ec) == path) return true;
  }
  return false;
}

TEST(Installed, DemoReadsTheSimulatedRadioFromTheInstalledFilesAlone) {
  e2e::TempDir prefix("install");
  ASSERT_FALSE(prefix.path.empty());
  Ran install = run_program(CMAKE_COMMAND, {"--install", VRC38T_BUILD_DIR, "--prefix", prefix.path}, "/");
  ASSERT_EQ(install.status, 0) << install.out << install.err;
  for (const char* file : {"bin/vrc38t", "bin/ht880-sim", "share/vrc38t/demo.eep",
                           "share/man/man1/vrc38t.1.gz", "share/man/man1/ht880-sim.1.gz"})
    EXPECT_TRUE(fs::exists(prefix.path + "/" + file)) << file;
  // Every file of data/ is installed as it is.
  for (const auto& entry : fs::directory_iterator(VRC38T_DATA_DIR)) {
    std::string name = entry.path().filename().string();
    EXPECT_EQ(read_file(prefix.path + "/share/vrc38t/" + name), read_file(entry.path().string())) << name;
  }

  // The installed demo image gets a tuning byte of its own, so the radio read shows where the
  // program took its image from.
  std::string image = read_file(prefix.path + "/share/vrc38t/demo.eep");
  ASSERT_EQ(image.size(), 1024u);
  image[0x3FF] = char(image[0x3FF] ^ 0x5A);
  std::ofstream(prefix.path + "/share/vrc38t/demo.eep", std::ios::binary) << image;

  e2e::Launch launch;
  launch.binary = prefix.path + "/bin/vrc38t";
  launch.args = {"--demo"};
  launch.env = {{"PATH", "/usr/bin:/bin"}};
  e2e::Terminal t(launch);
  e2e::to_main_screen(t);
  EXPECT_TRUE(running(prefix.path + "/bin/ht880-sim"));  // the simulator beside the program
  EXPECT_EQ(read_file(t.data_home() + "/vrc38t/demo-radio.eep"), image);
  // Drive A: got the installed help file on this first start.
  std::string help = read_file(prefix.path + "/share/vrc38t/VRC38T.HLP");
  EXPECT_FALSE(help.empty());
  EXPECT_EQ(read_file(t.data_home() + "/vrc38t/A/VRC38T/VRC38T.HLP"), help);
  e2e::read_radio(t);

  // What was read is the installed image: F4 saves it with its header.
  std::string saved = e2e::save_with_f4(t);
  ASSERT_EQ(saved.size(), 1074u);
  EXPECT_EQ(saved.substr(50 + 0x3F0), image.substr(0x3F0));
  e2e::leave(t);
  EXPECT_FALSE(running(prefix.path + "/bin/ht880-sim"));
}

TEST(Installed, DemoWithoutTheDataDirectorySaysWhereItLooked) {
  e2e::TempDir prefix("install");
  ASSERT_FALSE(prefix.path.empty());
  fs::create_directories(prefix.path + "/bin");
  fs::copy_file(VRC38T_BIN, prefix.path + "/bin/vrc38t");
  e2e::TempDir home("install");
  Ran r = run_program(prefix.path + "/bin/vrc38t", {"--demo"}, home.path,
                      {{"HOME", home.path}, {"XDG_DATA_HOME", home.path}});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("vrc38t: --demo: the program's data directory is missing (" + prefix.path +
                       "/bin/../share/vrc38t)"),
            std::string::npos)
      << r.err;
}

// The packages: vrc38t, the programs for the terminal, with no graphics or audio library among
// its dependencies; vrc38t-window, the window front end that vrc38t loads, beside it. Each has
// its copyright file and changelog.
TEST(Package, BothDebianPackagesUnpackAndTheirProgramsRunFromUsr) {
  e2e::TempDir dir("install");
  ASSERT_FALSE(dir.path.empty());
  Ran pack = run_program(
      CPACK_COMMAND, {"--config", VRC38T_BUILD_DIR "/CPackConfig.cmake", "-B", dir.path + "/out"}, dir.path);
  ASSERT_EQ(pack.status, 0) << pack.out << pack.err;
  std::string deb = dir.path + "/out/vrc38t_" VRC38T_VERSION "_amd64.deb";
  std::string window_deb = dir.path + "/out/vrc38t-window_" VRC38T_VERSION "_amd64.deb";
  ASSERT_TRUE(fs::exists(deb)) << pack.out;
  ASSERT_TRUE(fs::exists(window_deb)) << pack.out;
  auto field = [&](const std::string& package, const char* name) {
    Ran r = run_program("/usr/bin/env", {"dpkg-deb", "--field", package, name}, dir.path);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  };

  // dpkg-shlibdeps found the libraries the programs link, and none of a desktop's.
  std::string depends = field(deb, "Depends");
  for (const char* library : {"libc6", "libserialport0", "libstdc++6", "libcups2"})
    EXPECT_NE(depends.find(library), std::string::npos) << depends;
  for (const char* library : {"libsdl2", "libx11", "libwayland", "libpulse", "libasound", "zlib1g"})
    EXPECT_EQ(depends.find(library), std::string::npos) << depends;
  // The window's font comes from a package that asks nothing at install (not console-data).
  EXPECT_EQ(field(deb, "Recommends"), "\n");
  EXPECT_EQ(field(window_deb, "Recommends"), "xfonts-terminus-dos\n");
  std::string window_depends = field(window_deb, "Depends");
  for (const char* library : {"vrc38t (= " VRC38T_VERSION ")", "libsdl2-2.0-0", "zlib1g"})
    EXPECT_NE(window_depends.find(library), std::string::npos) << window_depends;

  // The base package alone: the programs run from /usr, and --window names the package to install.
  std::string root = dir.path + "/root";
  Ran unpack = run_program("/usr/bin/env", {"dpkg-deb", "-x", deb, root}, dir.path);
  ASSERT_EQ(unpack.status, 0) << unpack.err;
  for (const char* file :
       {"usr/share/vrc38t/demo.eep", "usr/share/man/man1/vrc38t.1.gz", "usr/share/man/man1/ht880-sim.1.gz",
        "usr/share/bash-completion/completions/vrc38t"})
    EXPECT_TRUE(fs::exists(root + "/" + file)) << file;
  for (const char* package : {"vrc38t", "vrc38t-window"}) {
    if (std::string(package) == "vrc38t-window") {
      unpack = run_program("/usr/bin/env", {"dpkg-deb", "-x", window_deb, root}, dir.path);
      ASSERT_EQ(unpack.status, 0) << unpack.err;
    }
    std::string doc = root + "/usr/share/doc/" + package;
    EXPECT_EQ(read_file(doc + "/copyright")
                  .rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0),
              0u)
        << package;
    Ran changelog = run_program("/usr/bin/env", {"gzip", "-dc", doc + "/changelog.gz"}, dir.path);
    EXPECT_EQ(changelog.out.rfind("vrc38t (" VRC38T_VERSION ") ", 0), 0u) << package << ": " << changelog.out;
  }
  Ran version = run_program(root + "/usr/bin/vrc38t", {"--version"}, dir.path);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "vrc38t " VRC38T_VERSION "\n");
  Ran help = run_program(root + "/usr/bin/ht880-sim", {"--help"}, dir.path);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: ht880-sim"), std::string::npos) << help.out;

  // The unpacked program finds its simulator and demo image under the same root.
  e2e::Launch launch;
  launch.binary = root + "/usr/bin/vrc38t";
  launch.args = {"--demo"};
  e2e::Terminal t(launch);
  e2e::to_main_screen(t);
  EXPECT_TRUE(running(root + "/usr/bin/ht880-sim"));
  e2e::leave(t);
}

// Without the window package --window names it; with it the program loads the window front end
// from its own library directory (here on a display that does not exist, which SDL reports).
TEST(Package, WindowNeedsTheWindowPackageAndFindsItWhenInstalled) {
  e2e::TempDir dir("install");
  ASSERT_FALSE(dir.path.empty());
  std::string home = dir / "home";
  fs::create_directories(home);
  std::vector<std::pair<std::string, std::string>> env = {{"HOME", home},
                                                          {"XDG_CONFIG_HOME", home},
                                                          {"XDG_DATA_HOME", home},
                                                          {"DISPLAY", ":65000"},
                                                          {"SDL_VIDEODRIVER", "x11"}};
  // The programs of both packages as they are installed: bin/ and the library directory.
  Ran install = run_program(
      CMAKE_COMMAND, {"--install", VRC38T_BUILD_DIR, "--prefix", dir.path, "--component", "base"}, "/");
  ASSERT_EQ(install.status, 0) << install.out << install.err;
  Ran r = run_program(dir.path + "/bin/vrc38t", {"--window"}, home, env);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "vrc38t: --window: the window front end is not installed (Debian: apt install vrc38t-window)\n");
  install = run_program(CMAKE_COMMAND,
                        {"--install", VRC38T_BUILD_DIR, "--prefix", dir.path, "--component", "window"}, "/");
  ASSERT_EQ(install.status, 0) << install.out << install.err;
  r = run_program(dir.path + "/bin/vrc38t", {"--window"}, home, env);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("vrc38t: cannot open the window: ", 0), 0u) << r.err;
}

// The options a program's --help lists, or those of one of its commands.
std::set<std::string> help_options(const std::string& program, const std::string& command) {
  std::vector<std::string> args = {"--help"};
  if (!command.empty()) args.insert(args.begin(), command);
  std::string help = run_program(program, args, "/").out;
  std::set<std::string> options;
  std::regex option("--[a-z0-9][a-z0-9-]*");
  for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it)
    options.insert(it->str());
  return options;
}

// Whether the page has an entry for the option: a heading line after .TP or .TQ, in bold,
// that names it ("--com1" is written \-\-com1 there).
bool has_entry(const std::string& page, const std::string& option) {
  std::string roff;
  for (char c : option) roff += c == '-' ? "\\-" : std::string(1, c);
  std::istringstream lines(page);
  std::string line, previous;
  for (; std::getline(lines, line); previous = line) {
    if ((previous != ".TP" && previous != ".TQ") || !line.starts_with(".B")) continue;
    for (size_t at = line.find(roff); at != std::string::npos; at = line.find(roff, at + 1)) {
      size_t end = at + roff.size();
      if (line[at - 1] == ' ' && (end == line.size() || line[end] == ' ' || line[end] == '"')) return true;
    }
  }
  return false;
}

// The commands the program's --help names in its footer: "read|write|...".
std::vector<std::string> help_commands(const std::string& program) {
  std::string help = run_program(program, {"--help"}, "/").out;
  std::smatch m;
  std::vector<std::string> commands;
  if (!std::regex_search(help, m, std::regex("[a-z]+(\\|[a-z]+)+"))) return commands;
  std::string list = m.str();
  for (size_t at = 0, bar; at <= list.size(); at = bar + 1) {
    bar = list.find('|', at);
    if (bar == std::string::npos) bar = list.size();
    commands.push_back(list.substr(at, bar - at));
  }
  return commands;
}

TEST(ManPages, RenderWithoutWarningsAndHaveAnEntryForEveryOptionAndCommand) {
  const struct {
    const char* page;
    const char* program;
  } pages[] = {{"vrc38t.1", VRC38T_BIN}, {"ht880-sim.1", HT880_SIM_BIN}};
  for (const auto& p : pages) {
    SCOPED_TRACE(p.page);
    std::string path = VRC38T_SOURCE_DIR "/man/" + std::string(p.page);
    Ran groff = run_program("/usr/bin/env", {"groff", "-ww", "-z", "-man", path}, "/");
    EXPECT_EQ(groff.status, 0);
    EXPECT_EQ(groff.out + groff.err, "");
    std::string page = read_file(path);
    std::set<std::string> options = help_options(p.program, "");
    EXPECT_GT(options.size(), 2u);
    for (const std::string& option : options) EXPECT_TRUE(has_entry(page, option)) << option;
  }
  // The commands of vrc38t, and the options of each.
  std::string page = read_file(VRC38T_SOURCE_DIR "/man/vrc38t.1");
  std::vector<std::string> commands = help_commands(VRC38T_BIN);
  EXPECT_GE(commands.size(), 4u);
  for (const std::string& command : commands) {
    EXPECT_TRUE(has_entry(page, command)) << command;
    for (const std::string& option : help_options(VRC38T_BIN, command))
      EXPECT_TRUE(has_entry(page, option)) << command << " " << option;
  }
}

}  // namespace
