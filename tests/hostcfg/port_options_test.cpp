// The serial-port options of the command line: --com1, --com2, --demo, --list-ports.
#include <gtest/gtest.h>

#include <sstream>

#include "host/config.hpp"
#include "host/options.hpp"

namespace {

// Checks that the serial-port options are taken off the command line and laid over a HostConfig.
// Here parse returns only the status, -1 to carry on or 2 for a refused line, and fills the
// caller's opt.
int parse(std::vector<const char*> args, HostOptions& opt) {
  args.insert(args.begin(), "vrc38t");
  std::ostringstream out, err;
  return parse_host_options(int(args.size()), args.data(), opt, out, err);
}

TEST(PortOptions, ComPortsOfTheCommandLineOverrideTheFile) {
  HostOptions opt;
  ASSERT_EQ(parse({"--com2", "/dev/ttyUSB1", "--demo", "memmap"}, opt), -1);
  EXPECT_TRUE(opt.demo);
  EXPECT_FALSE(opt.list_ports);
  ASSERT_EQ(opt.args.size(), 2u);
  EXPECT_EQ(opt.args[1], "memmap");
  HostConfig cfg;
  cfg.com[0] = "/dev/ttyS0";
  cfg.com[1] = "/dev/ttyS1";
  apply_host_options(opt, cfg);
  EXPECT_EQ(cfg.com[0], "/dev/ttyS0");
  EXPECT_EQ(cfg.com[1], "/dev/ttyUSB1");

  // Fresh options, so nothing from the first line carries over.
  HostOptions list;
  ASSERT_EQ(parse({"--list-ports"}, list), -1);
  EXPECT_TRUE(list.list_ports);
  HostOptions wrong;
  EXPECT_EQ(parse({"--com1"}, wrong), 2);  // a device is needed
}

}  // namespace
