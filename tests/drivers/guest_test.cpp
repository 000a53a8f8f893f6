// SPDX-License-Identifier: GPL-3.0-or-later
// The driver suite: a QEMU guest on Debian's own kernel, with an emulated FTDI USB serial adapter
// (ftdi_sio) and an emulated 16550 (the 8250 driver), each wired on this side to ht880-sim on a
// pseudo-terminal, runs drivers_cases against the real kernel drivers. One boot for all the cases;
// the cable pulls they ask for are done here, through QEMU's monitor (device_del).
// DRIVERS_CASES_ARGS adds arguments to the cases' command line in the guest
// (DRIVERS_CASES_ARGS=--gtest_filter=Drivers.List* build/test/test_drivers).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drivers/guest.hpp"
#include "e2e/pty_terminal.hpp"
#include "e2e/simulated_radio.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// A KVM guest that has not reached its init by then never will (some machines' /dev/kvm hangs
// in the kernel's real-mode start); software emulation boots in 6 to 16 s.
constexpr auto KVM_BOOT = std::chrono::seconds(5);
constexpr auto WHOLE_RUN = std::chrono::seconds(170);

bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t at = 0; at <= dirs.size();) {
    size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    if (access((dirs.substr(at, end - at) + "/" + program).c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
}

// The output of a command run through the shell, and its exit status.
std::pair<int, std::string> shell(const std::string& command) {
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return {-1, "popen failed"};
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

struct Qemu {
  pid_t pid = -1;
  ~Qemu() { stop(); }
  void stop() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
  bool running() {
    if (pid <= 0) return false;
    if (waitpid(pid, nullptr, WNOHANG) == 0) return true;
    pid = -1;
    return false;
  }
};

void start(Qemu& q, const std::vector<std::string>& args, const std::string& log) {
  q.pid = fork();
  if (q.pid == 0) {
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(fd, 1);
    dup2(fd, 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
}

// The monitor's socket, once QEMU listens on it; -1 when it does not before the deadline.
int connect_monitor(const std::string& path, Qemu& q) {
  for (auto deadline = Clock::now() + std::chrono::seconds(10); Clock::now() < deadline && q.running();) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
    close(fd);
    usleep(20000);
  }
  return -1;
}

// What the monitor said: dropped, so that it never fills the socket.
void drain(int fd) {
  char buf[1024];
  pollfd p = {fd, POLLIN, 0};
  while (poll(&p, 1, 0) == 1 && read(fd, buf, sizeof buf) > 0) {}
}

// The last lines of a text.
std::string tail(const std::string& text, int lines) {
  size_t at = text.size();
  while (at > 0 && lines-- >= 0) {
    size_t nl = text.rfind('\n', at - 1);
    at = nl == std::string::npos ? 0 : nl;
  }
  return text.substr(at);
}

TEST(DriverSuite, RealKernelSerialDriversInAQemuGuest) {
  if (!on_path("qemu-system-x86_64"))
    GTEST_SKIP() << "no qemu-system-x86_64 here (Debian package qemu-system-x86)";
  if (access(guest::UDEVD, X_OK) != 0) GTEST_SKIP() << "no " << guest::UDEVD << " here (Debian package udev)";
  auto [made, said] = shell("bash '" DRIVERS_SOURCE_DIR "/make-guest' '" DRIVERS_GUEST_DIR "'");
  if (made == 77) GTEST_SKIP() << said;
  ASSERT_EQ(made, 0) << said;

  // In memory where it can be: the radios save their EEPROMs in the share after every block written,
  // and a save that waits for a busy disk holds the radio's acknowledgement up past the program's
  // silence limit.
  e2e::TempDir temp("drivers", access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
  ASSERT_FALSE(temp.path.empty());
  const std::string share = temp.path + "/share";
  fs::create_directories(share);

  // A radio a port, its EEPROM in the share, where the guest reads it.
  std::string demo = e2e::read_file(VRC38T_DATA_DIR "/demo.eep");
  std::vector<std::unique_ptr<e2e::SimulatedRadio>> radios;
  for (const guest::Port& p : guest::PORTS) {
    radios.push_back(
        std::make_unique<e2e::SimulatedRadio>(demo, std::vector<std::string>{}, share + "/" + p.radio));
    ASSERT_EQ(radios.back()->device.rfind("/dev/", 0), 0u) << p.radio;
  }
  {
    std::ofstream run(share + "/run");
    run << "export PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/tmp\n"
        << guest::UDEVD << " --daemon\n"
        << "udevadm trigger --action=add\n"
        << "udevadm settle --timeout=30\n"
        << "exec env " << guest::SHARE_VARIABLE << "=/results " DRIVERS_CASES_BIN " --gtest_color=no "
        << (std::getenv("DRIVERS_CASES_ARGS") ? std::getenv("DRIVERS_CASES_ARGS") : "") << "\n";
  }

  std::string console = temp.path + "/console.log", log = temp.path + "/qemu.log",
              monitor = temp.path + "/monitor.sock";
  // clang-format off
  std::vector<std::string> args = {
      "qemu-system-x86_64", "-nodefaults", "-no-user-config", "-display", "none", "-no-reboot",
      "-machine", "pc", "-m", "1024", "-smp", "2",
      "-kernel", DRIVERS_GUEST_DIR "/kernel/vmlinuz", "-initrd", DRIVERS_GUEST_DIR "/initramfs.cpio",
      "-append", "console=ttyS0 edd=off quiet panic=-1",
      "-chardev", "file,id=console,path=" + console, "-serial", "chardev:console",
      "-monitor", "unix:" + monitor + ",server=on,wait=off",
      "-virtfs", "local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap",
      "-virtfs", "local,path=" + share + ",mount_tag=results,security_model=none",
      "-device", "qemu-xhci,id=xhci"};
  // clang-format on
  for (size_t i = 0; i < radios.size(); i++) {
    const guest::Port& p = guest::PORTS[i];
    std::string chardev = std::string("radio") + std::to_string(i);
    args.insert(args.end(), {"-chardev", "serial,id=" + chardev + ",path=" + radios[i]->device});
    if (p.usb_serial[0])
      args.insert(args.end(), {"-device", std::string("usb-serial,bus=xhci.0,chardev=") + chardev +
                                              ",serial=" + p.usb_serial + ",id=" + p.qemu_id});
    else
      args.insert(args.end(), {"-serial", "chardev:" + chardev});
  }

  // KVM where it boots, else software emulation.
  Qemu qemu;
  bool kvm = access("/dev/kvm", R_OK | W_OK) == 0;
  for (bool accelerated : {true, false}) {
    if (accelerated && !kvm) continue;
    std::vector<std::string> a = args;
    if (accelerated)
      a.insert(a.end(), {"-accel", "kvm", "-cpu", "host"});
    else
      a.insert(a.end(), {"-accel", "tcg", "-cpu", "max"});
    fs::remove(console);
    start(qemu, a, log);
    if (!accelerated) break;
    auto deadline = Clock::now() + KVM_BOOT;
    while (Clock::now() < deadline && qemu.running() &&
           e2e::read_file(console).find("vrc38t-guest: init") == std::string::npos)
      usleep(50000);
    if (e2e::read_file(console).find("vrc38t-guest: init") != std::string::npos) break;
    std::printf("KVM did not boot the guest within %lld s: software emulation\n",
                (long long)std::chrono::duration_cast<std::chrono::seconds>(KVM_BOOT).count());
    qemu.stop();
  }
  int mon = connect_monitor(monitor, qemu);
  ASSERT_GE(mon, 0) << "QEMU did not start: " << e2e::read_file(log);

  // Until the guest has powered off: the cable pulls it asks for.
  const std::string pull = share + "/" + guest::PULL_REQUEST;
  auto deadline = Clock::now() + WHOLE_RUN;
  while (qemu.running() && Clock::now() < deadline) {
    drain(mon);
    std::string id = e2e::read_file(pull);
    if (!id.empty()) {
      std::string command = "device_del " + id + "\n";
      ASSERT_EQ(write(mon, command.data(), command.size()), ssize_t(command.size()));
      fs::remove(pull);
    }
    usleep(20000);
  }
  bool ended = !qemu.running();
  qemu.stop();
  close(mon);
  std::string output = e2e::read_file(share + "/output"), status = e2e::read_file(share + "/status");
  std::printf("%s", output.c_str());
  EXPECT_TRUE(ended) << "the guest did not end within " << WHOLE_RUN.count() << " s";
  EXPECT_EQ(status, "0\n") << "the guest's console ends:\n" << tail(e2e::read_file(console), 30);
}

}  // namespace
