// SPDX-License-Identifier: GPL-3.0-or-later
// The host options of the command line.
#include "host/options.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

namespace {

// Runs the command line parser on made-up arguments and checks what it leaves for the program: the
// host options in HostOptions and the other words, in order, in args. A status of -1 means carry
// on, 0 that the request was answered on out, and 2 that the line was refused with a message on
// err. Later tests pass the result on to apply_host_options, which lays it over the values of the
// configuration file, and to choose_front_end.
struct Parsed {
  int status;
  HostOptions opt;
  std::string out, err;
};

// Puts the program name in front, as argv[0] would be, so the tests list just the arguments. The
// options and both streams are new on each call, so nothing carries over between parses.
Parsed parse(std::vector<const char*> args) {
  args.insert(args.begin(), "vrc38t");
  Parsed p;
  std::ostringstream out, err;
  p.status = parse_host_options(int(args.size()), args.data(), p.opt, out, err);
  p.out = out.str();
  p.err = err.str();
  return p;
}

using Args = std::vector<std::string>;
using Drives = std::vector<std::pair<char, std::string>>;

TEST(HostOptions, HostOptionsComeOutAndTheKeywordsStayInOrder) {
  Parsed p = parse({});
  EXPECT_EQ(p.status, -1);
  EXPECT_EQ(p.opt.args, Args{"vrc38t"});
  EXPECT_FALSE(p.opt.mono);
  EXPECT_EQ(p.opt.config, "");

  p = parse({"memmap", "fmake"});
  EXPECT_EQ(p.status, -1) << p.err;
  EXPECT_EQ(p.opt.args, (Args{"vrc38t", "memmap", "fmake"}));

  // Covers both spellings, "--drive a=/x" and "--drive=B=/y"; in the second the value starts after
  // the first "=". The letter comes out in upper case, and the keywords between the options keep
  // their order.
  p = parse({"--mono", "--drive", "a=/x", "fmake", "--drive=B=/y", "memmap", "--config", "/c.toml"});
  EXPECT_EQ(p.status, -1) << p.err;
  EXPECT_TRUE(p.opt.mono);
  EXPECT_EQ(p.opt.config, "/c.toml");
  EXPECT_EQ(p.opt.drives, (Drives{{'A', "/x"}, {'B', "/y"}}));
  EXPECT_EQ(p.opt.args, (Args{"vrc38t", "fmake", "memmap"}));
  EXPECT_EQ(p.err, "");

  p = parse({"--config=/d.toml", "--drive", "C=rel"});
  EXPECT_EQ(p.status, -1) << p.err;
  EXPECT_EQ(p.opt.config, "/d.toml");
  // A relative directory is made absolute while parsing, so a later change of directory does not
  // affect it.
  EXPECT_EQ(p.opt.drives, (Drives{{'C', (std::filesystem::current_path() / "rel").string()}}));
}

TEST(HostOptions, HelpAndVersionAnswerAndEnd) {
  Parsed p = parse({"--version"});
  EXPECT_EQ(p.status, 0);
  EXPECT_TRUE(std::regex_match(p.out, std::regex("vrc38t [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << p.out;

  // Help is answered even after a keyword that would otherwise start the program.
  p = parse({"memmap", "--help"});
  EXPECT_EQ(p.status, 0);
  for (const char* o : {"--mono", "--config", "FILE", "--drive", "X=DIR", "--version", "memmap"})
    EXPECT_NE(p.out.find(o), std::string::npos) << o << " in\n" << p.out;
}

TEST(HostOptions, WrongCommandLinesAreRefused) {
  struct {
    std::vector<const char*> args;
    const char* says;
  } cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"memmap", "-x"}, "unknown option '-x'"},
      {{"--drive"}, "--drive"},
      {{"--drive", "A"}, "--drive wants X=DIR"},
      {{"--drive", "A="}, "--drive wants X=DIR"},
      {{"--drive", "1=/x"}, "--drive wants X=DIR"},
      {{"--drive", "AB=/x"}, "--drive wants X=DIR"},
      {{"--config"}, "--config"},
      {{"--mono=maybe"}, "--mono"},
  };
  // A refusal writes to err alone, so output sent on to another program stays empty.
  for (auto& c : cases) {
    Parsed p = parse(c.args);
    EXPECT_EQ(p.status, 2) << c.says;
    EXPECT_NE(p.err.find(c.says), std::string::npos) << c.says << " in: " << p.err;
    EXPECT_EQ(p.out, "");
  }
}

TEST(HostOptions, DrivesOfTheCommandLineOverrideTheFile) {
  HostConfig cfg;
  cfg.drives[0] = "/file/a";
  cfg.drives[1] = "/file/b";
  Parsed p = parse({"--drive", "A=/cli/a", "--drive", "D=/cli/d", "--drive", "A=/cli/a2"});
  ASSERT_EQ(p.status, -1) << p.err;
  // Options are applied in the order given: A is set to /cli/a and then to /cli/a2. B, not named
  // on the command line, keeps the file's value.
  apply_host_options(p.opt, cfg);
  EXPECT_EQ(cfg.drives[0], "/cli/a2");  // the last one given wins
  EXPECT_EQ(cfg.drives[1], "/file/b");
  EXPECT_EQ(cfg.drives[3], "/cli/d");
  EXPECT_FALSE(cfg.mono);
  // Options without --mono must leave the setting alone, and with it turn it on.
  apply_host_options(parse({"--mono"}).opt, cfg);
  EXPECT_TRUE(cfg.mono);
}

TEST(HostOptions, ComPortsOfTheCommandLineOverrideTheFile) {
  Parsed p = parse({"--com2", "/dev/ttyUSB1", "--demo", "memmap"});
  ASSERT_EQ(p.status, -1) << p.err;
  EXPECT_TRUE(p.opt.demo);
  EXPECT_FALSE(p.opt.list_ports);
  EXPECT_EQ(p.opt.args, (Args{"vrc38t", "memmap"}));
  HostConfig cfg;
  cfg.com[0] = "/dev/ttyS0";
  cfg.com[1] = "/dev/ttyS1";
  // com2 replaces the second entry; com1 was not given, so the file's first entry stays.
  apply_host_options(p.opt, cfg);
  EXPECT_EQ(cfg.com[0], "/dev/ttyS0");
  EXPECT_EQ(cfg.com[1], "/dev/ttyUSB1");

  p = parse({"--list-ports"});
  ASSERT_EQ(p.status, -1) << p.err;
  EXPECT_TRUE(p.opt.list_ports);
  EXPECT_EQ(parse({"--com1"}).status, 2);  // a device is needed
}

// The terminal unless the window is asked for; --window refuses to start without a display (or
// in a build without the window), the setting falls back to the terminal there.
TEST(HostOptions, TheWindowIsForWindowOrTheSettingWhereADisplayIs) {
  // display says whether there is a graphical display and built whether the window front end is
  // present. With no display the setting alone gives FRONT_TERMINAL and no message, while the
  // option gives -1 and a reason.
  struct {
    bool option, setting, display, built;
    int front;
    const char* error;
  } cases[] = {
      {false, false, true, true, FRONT_TERMINAL, ""},
      {true, false, true, true, FRONT_WINDOW, ""},
      {false, true, true, true, FRONT_WINDOW, ""},
      {false, true, false, true, FRONT_TERMINAL, ""},
      {false, true, true, false, FRONT_TERMINAL, ""},
      {true, false, false, true, -1,
       "--window: no graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set)"},
      {true, true, true, false, -1,
       "--window: the window front end is not installed (Debian: apt install vrc38t-window)"},
  };
  for (const auto& c : cases) {
    // The option goes through the real parser, while display and built are plain arguments, so the
    // machine running the test does not matter.
    Parsed p = parse(c.option ? std::vector<const char*>{"--window", "memmap"} : std::vector<const char*>{});
    ASSERT_EQ(p.status, -1) << p.err;
    EXPECT_EQ(p.opt.window, c.option);
    HostConfig cfg;
    cfg.window = c.setting;
    std::string error;
    EXPECT_EQ(choose_front_end(p.opt, cfg, c.display, c.built, error), c.front)
        << c.option << c.setting << c.display << c.built;
    EXPECT_EQ(error, c.error);
  }
  EXPECT_EQ(parse({"--window=maybe"}).status, 2);
}

}  // namespace
