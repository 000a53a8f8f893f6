// SPDX-License-Identifier: GPL-3.0-or-later
// vrc38t --list-ports on a machine that umockdev makes up (its /sys and /dev from a description
// in tests/e2e/ports), and on this one. The listing code is the real one, libserialport included.
#include <grp.h>
#include <sys/stat.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "e2e/pty_terminal.hpp"
#include "e2e/simulated_radio.hpp"

using e2e::Ran;
using e2e::run_program;

namespace {

// The sanitizer runtime would refuse the preloaded umockdev library ahead of it.
std::pair<std::string, std::string> asan_options() {
  const char* now = std::getenv("ASAN_OPTIONS");
  return {"ASAN_OPTIONS",
          std::string(now && *now ? now : "") + (now && *now ? ":" : "") + "verify_asan_link_order=0"};
}

// The made-up machine: an FTDI adapter with its by-id link that anyone may open; a cable as
// /dev/ttyACM0 that group dialout may open; a CH340 adapter held through usbfs, as a braille
// display service holds it; a CP2102 adapter that no driver has. The listing runs as an
// ordinary user (nobody), who is not in group dialout.
TEST(ListPorts, MockedDevicesShowTheirStableNameAccessAndHints) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the made-up devices their owners";
  // umockdev announces its made-up devices with uevents, which need the kernel's sysfs.
  if (access("/sys/class", F_OK) != 0) GTEST_SKIP() << "needs /sys (sysfs) for umockdev's uevents";
  const passwd* nobody = getpwnam("nobody");
  const group* dialout = getgrnam("dialout");
  if (!nobody || !dialout) GTEST_SKIP() << "needs the user nobody and the group dialout";
  e2e::TempDir dir("ports");  // the program, where nobody reaches it
  ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
  std::string program = e2e::reachable_copy(VRC38T_BIN, dir / "bin");
  std::string script =
      "cd \"$UMOCKDEV_DIR\" && chmod 755 . && chmod 666 dev/ttyUSB0 && chgrp dialout dev/ttyACM0 && "
      "chmod 660 dev/ttyACM0 && exec setpriv --reuid=" +
      std::to_string(nobody->pw_uid) + " --regid=" + std::to_string(nobody->pw_gid) +
      " --clear-groups \"$0\" --list-ports";
  Ran r = run_program("/usr/bin/env",
                      {"umockdev-run", "-d", VRC38T_SOURCE_DIR "/tests/e2e/ports/usb_serial.umockdev", "--",
                       "sh", "-c", script, program},
                      "/", {asan_options()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(
      r.out,
      "/dev/ttyACM0  USB 1209:0001  Radio Cable (Example)  no read/write access\n"
      "    Permission denied (join group dialout): sudo usermod -aG dialout $USER, then log in again\n"
      "/dev/ttyUSB0  /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10KZP6H-if00-port0  USB 0403:6001  "
      "FT232R USB UART - A10KZP6H (FTDI)  read/write ok\n"
      "USB 1a86:7523  QinHeng CH340 serial adapter on bus 1 device 7 has no serial device: another program "
      "holds it\n"
      "    a braille display service (brltty) is the usual one: sudo apt remove brltty, then plug the cable "
      "in again\n"
      "USB 10c4:ea60  Silicon Labs CP210x serial adapter on bus 1 device 8 has no serial device: no driver "
      "has it (another program may have taken it)\n"
      "    a braille display service (brltty) is the usual one: sudo apt remove brltty, then plug the cable "
      "in again\n"
      "Set com1 to the /dev/serial/by-id/ name, so the radio keeps its port when the cable is plugged in "
      "again.\n");
}

// Whatever this machine has: each line is a port, the why and fix below one, or a hint.
TEST(ListPorts, RunsOnThisMachine) {
  Ran r = run_program(VRC38T_BIN, {"--list-ports"}, "/");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.err, "");
  ASSERT_FALSE(r.out.empty());
  EXPECT_EQ(r.out.back(), '\n');
  size_t start = 0;
  for (size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = r.out.substr(start, end - start);
    // "could be listed": a machine without /sys, as a container may be.
    EXPECT_TRUE(line.starts_with("/dev/") || line.starts_with("    ") || line.starts_with("USB ") ||
                line == "No serial ports found." || line == "No serial ports could be listed." ||
                line.starts_with("Set com1 "))
        << line;
  }
}

}  // namespace
