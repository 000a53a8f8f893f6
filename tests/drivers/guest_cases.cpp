// SPDX-License-Identifier: GPL-3.0-or-later
// The driver suite's cases, run inside its QEMU guest (drivers_cases, started there by
// test_drivers): the real vrc38t on real kernel serial drivers, FTDI adapters on ftdi_sio and a
// 16550 on the 8250 driver, against ht880-sim on the host. Outside the guest every case skips.
#include <fcntl.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "drivers/guest.hpp"
#include "e2e/pty_terminal.hpp"
#include "e2e/simulated_radio.hpp"

namespace fs = std::filesystem;
using e2e::Ran;
using e2e::read_file;

namespace {

constexpr int HEADER = 50;      // a data file's header before the image
constexpr int WRITTEN = 0x3D8;  // a write sends the image up to here
constexpr int WAIT_MS = 30000;  // for udev, and for the program to be half-way
constexpr int PULL_AT_BLOCKS = 20;

const char* share() { return std::getenv(guest::SHARE_VARIABLE); }

constexpr char OUTSIDE[] = "runs in the driver suite's QEMU guest (test_drivers boots it)";

// Waits until path exists (or, with gone, no longer exists); false after the deadline.
bool appears(const std::string& path, bool gone = false) {
  for (int waited = 0; waited < WAIT_MS; waited += 20) {
    if ((access(path.c_str(), F_OK) == 0) != gone) return true;
    usleep(20000);
  }
  return false;
}

std::string radio_eeprom(const guest::Port& p) { return read_file(std::string(share()) + "/" + p.radio); }

// vrc38t with a home of its own in dir.
Ran vrc38t(const std::string& dir, const std::vector<std::string>& args) {
  return e2e::run_program(
      VRC38T_BIN, args, dir,
      {{"HOME", dir}, {"XDG_DATA_HOME", dir + "/data"}, {"XDG_CONFIG_HOME", dir + "/config"}});
}

// An exchange with the radio, once more when the radio stopped answering: the guest runs on the
// real clock in software emulation, and a machine that stalls it past the silence limit (about a
// quarter of a second) must not be taken for a fault of the drivers. The retry is said in the output.
Ran exchange(const std::string& dir, const std::vector<std::string>& args) {
  Ran r = vrc38t(dir, args);
  if (r.status == 1 && r.err.find("the radio stopped answering") != std::string::npos) {
    std::printf("note: %s %s: %s(once more)\n", args[0].c_str(), args.back().c_str(), r.err.c_str());
    r = vrc38t(dir, args);
  }
  return r;
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

const guest::Port EXCHANGE_PORTS[] = {guest::FTDI, guest::UART};

TEST(Drivers, ReadWriteAndVerifyThroughAnFtdiAdapterByItsStableNameAndA16550) {
  if (!share()) GTEST_SKIP() << OUTSIDE;
  for (const guest::Port& p : EXCHANGE_PORTS) {
    std::string device = guest::device(p);
    SCOPED_TRACE(device);
    ASSERT_TRUE(appears(device));
    e2e::TempDir home("drivers");
    Ran r = exchange(home.path, {"read", "a.dat", "--port", device});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string a = read_file(home.path + "/a.dat");
    ASSERT_EQ(a.size(), 1074u);
    EXPECT_EQ(a.substr(HEADER), radio_eeprom(p));

    // Channel 1 receives on 146.55000 MHz in b.dat (146.52000 where the radio has that already).
    std::string b = a;
    b[HEADER + 0x011] = a[HEADER + 0x011] == '\x50' ? '\x20' : '\x50';
    write_file(home.path + "/b.dat", b);
    r = exchange(home.path, {"write", "b.dat", "--no-backup", "--port", device});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "written and verified: b.dat\n");
    EXPECT_EQ(radio_eeprom(p).substr(0, WRITTEN), b.substr(HEADER, WRITTEN));
    r = exchange(home.path, {"verify", "b.dat", "--port", device});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
  }
}

// The adapter's line of the listing, from its device on; "" when there is none.
std::string listed(const std::string& listing, const std::string& device) {
  size_t at = listing.find(device + "  ");
  if (at == std::string::npos || (at > 0 && listing[at - 1] != '\n')) return "";
  size_t end = listing.find('\n', at);
  size_t more = end;  // a why-and-fix line below it belongs to it
  if (end != std::string::npos && listing.compare(end + 1, 4, "    ") == 0)
    more = listing.find('\n', end + 1);
  return listing.substr(at, more == std::string::npos ? std::string::npos : more - at);
}

TEST(Drivers, ListPortsNamesTheAdapterByItsStableNameAndGivesAUserOutsideDialoutTheHint) {
  if (!share()) GTEST_SKIP() << OUTSIDE;
  std::string by_id = guest::device(guest::FTDI);
  ASSERT_TRUE(appears(by_id));
  std::string device = fs::canonical(by_id);
  std::string line = device + "  " + by_id + "  USB 0403:6001  QEMU USB SERIAL - " + guest::FTDI.usb_serial;
  e2e::TempDir home("drivers");
  Ran r = vrc38t(home.path, {"--list-ports"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(listed(r.out, device), line + "  read/write ok") << r.out;
  EXPECT_EQ(listed(r.out, guest::UART_DEVICE), std::string(guest::UART_DEVICE) + "  read/write ok") << r.out;

  // The device is udev's: group dialout, mode 0660. An ordinary user outside the group runs a copy
  // of the program that it can reach.
  struct stat st;
  ASSERT_EQ(stat(device.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0660u);
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  std::string copy = home.path + "/vrc38t";
  fs::copy_file(VRC38T_BIN, copy);
  fs::permissions(home.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
  r = e2e::run_program("/usr/bin/setpriv",
                       {"--reuid=" + std::to_string(nobody->pw_uid),
                        "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups", copy, "--list-ports"},
                       "/");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(
      listed(r.out, device),
      line +
          "  no read/write access\n"
          "    Permission denied (join group dialout): sudo usermod -aG dialout $USER, then log in again")
      << r.out;
}

TEST(Drivers, APortAnotherProgramHoldsExclusiveIsBusy) {
  if (!share()) GTEST_SKIP() << OUTSIDE;
  for (const guest::Port& p : EXCHANGE_PORTS) {
    std::string device = guest::device(p);
    SCOPED_TRACE(device);
    ASSERT_TRUE(appears(device));
    int holder = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(ioctl(holder, TIOCEXCL), 0);
    e2e::TempDir home("drivers");
    Ran r = vrc38t(home.path, {"read", "x.dat", "--port", device});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vrc38t: " + device + ": Device or resource busy (another program has it)\n");
    int held = 0;
    EXPECT_EQ(ioctl(holder, TIOCGEXCL, &held), 0);
    EXPECT_EQ(held, 1);  // the holder's exclusive mode is its own
    ioctl(holder, TIOCNXCL);
    close(holder);
    EXPECT_FALSE(fs::exists(home.path + "/x.dat"));
  }
}

std::string modem_state(int bits) {
  return std::string(bits & TIOCM_DTR ? "DTR+ " : "DTR- ") + (bits & TIOCM_RTS ? "RTS+" : "RTS-");
}

// DTR and RTS as the driver has them, read from a second descriptor while the program reads the
// radio: off and on after the open, both off, then DTR alone, which it keeps after the close. The
// moment both are off lasts only while the speed is set, so a reading may miss it.
TEST(Drivers, TheProgramsModemLineSequenceReachesTheDriver) {
  if (!share()) GTEST_SKIP() << OUTSIDE;
  for (const guest::Port& p : EXCHANGE_PORTS) {
    std::string device = guest::device(p);
    SCOPED_TRACE(device);
    ASSERT_TRUE(appears(device));
    int watch = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(watch, 0);
    e2e::TempDir home("drivers");
    std::atomic<bool> done = false;
    Ran r;
    std::thread program([&] {
      r = vrc38t(home.path, {"read", "m.dat", "--port", device});
      done = true;
    });
    std::vector<std::string> states;
    for (bool last = false; !last;) {
      last = done;
      int bits = 0;
      if (ioctl(watch, TIOCMGET, &bits) != 0) {
        ADD_FAILURE() << "TIOCMGET: " << std::strerror(errno);
        break;
      }
      if (states.empty() || states.back() != modem_state(bits)) states.push_back(modem_state(bits));
    }
    program.join();
    close(watch);
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_GE(states.size(), 2u);
    std::string seen;  // from the first change on: the state before it is the watcher's own open
    for (size_t i = 1; i < states.size(); i++) seen += (i > 1 ? ", " : "") + states[i];
    EXPECT_TRUE(seen == "DTR- RTS+, DTR- RTS-, DTR+ RTS-" || seen == "DTR- RTS+, DTR+ RTS-")
        << "from " << states[0] << ": " << seen;
  }
}

// The adapter pulled out (QEMU's device_del) while a read or a write runs: the message names it
// and the pulled cable at once, and for the write the partial write; the device is gone.
TEST(Drivers, ACablePulledOutDuringAReadOrAWriteIsSaidAsSuch) {
  if (!share()) GTEST_SKIP() << OUTSIDE;
  const struct {
    guest::Port port;
    std::vector<std::string> args;
    const char* request;  // a block request as the trace shows it
    const char* says;     // after "vrc38t: DEVICE: the cable was unplugged"
  } cases[] = {
      {guest::PULLED_IN_READ, {"read", "p.dat"}, " > 52 ", " during the read\n"},
      {guest::PULLED_IN_WRITE,
       {"write", "w.dat", "--no-backup"},
       " > 57 ",
       ": the write did not end: the radio now holds a partial write and must be written again\n"},
  };
  for (const auto& c : cases) {
    std::string by_id = guest::device(c.port);
    SCOPED_TRACE(by_id);
    ASSERT_TRUE(appears(by_id));
    std::string device = fs::canonical(by_id);
    e2e::TempDir home("drivers");
    std::string before = radio_eeprom(c.port), file = before;
    file.replace(0x010, 4, std::string("\x00\x50\x65\x14", 4));  // channel 1 in block 2
    write_file(home.path + "/w.dat",
               std::string("VRC38T\xFF\xFF\xFF\xFFV0100", 15) + std::string(35, '\xFF') + file);
    std::string trace = home.path + "/trace.txt";
    std::vector<std::string> args = {"--trace", trace};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"--port", by_id});
    Ran r;
    std::thread program([&] { r = vrc38t(home.path, args); });
    bool half_way = false;
    for (int waited = 0; waited < WAIT_MS && !half_way; waited += 10) {
      half_way = count(read_file(trace), c.request) >= PULL_AT_BLOCKS;
      usleep(10000);
    }
    if (half_way) {
      std::string request = std::string(share()) + "/" + guest::PULL_REQUEST;
      write_file(request + ".new", c.port.qemu_id);
      fs::rename(request + ".new", request);
    }
    program.join();
    ASSERT_TRUE(half_way) << read_file(trace);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vrc38t: " + by_id + ": the cable was unplugged" + c.says) << read_file(trace);
    int blocks = count(read_file(trace), c.request);
    EXPECT_GE(blocks, PULL_AT_BLOCKS);
    EXPECT_LT(blocks, 123);
    EXPECT_TRUE(appears(device, true)) << device << " is still there";
    EXPECT_FALSE(fs::exists(home.path + "/p.dat"));
    std::string after = radio_eeprom(c.port);
    if (c.args[0] == "write") {
      EXPECT_EQ(after.substr(0, 0x018), file.substr(0, 0x018));  // the blocks before the pull
    } else {
      EXPECT_EQ(after, before);
    }
  }
}

}  // namespace
