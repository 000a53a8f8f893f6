// SPDX-License-Identifier: GPL-3.0-or-later
// The demo radio: ht880-sim started on a pseudo-terminal and stopped with the program.
#include "host/posix/demo.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/config.hpp"

namespace fs = std::filesystem;

static pid_t sim_pid = -1;

// The user's demo radio, made from the shipped image the first time.
static int prepare_radio_file(const char* image_file, std::string& radio, std::string& error) {
  radio = (fs::path(default_drive_path()).parent_path() / "demo-radio.eep").string();
  std::error_code ec;
  if (fs::exists(radio, ec)) return 0;
  fs::create_directories(fs::path(radio).parent_path(), ec);
  if (!fs::copy_file(image_file, radio, ec)) {
    error = radio + ": " + ec.message();
    return -1;
  }
  return 0;
}

int demo_start(const char* sim_path, const char* image_file, std::string& device, std::string& error) {
  std::string radio;
  if (prepare_radio_file(image_file, radio, error) != 0) return -1;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    return -1;
  }
  // What the radio does in the test mode goes to a log beside its EEPROM, for `tail -f`.
  std::string log = (fs::path(radio).parent_path() / "demo-radio.log").string();
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid < 0) {
    error = std::strerror(errno);
    close(out[0]);
    close(out[1]);
    return -1;
  }
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    execl(sim_path, "ht880-sim", "--pty", "--eeprom", radio.c_str(), "--report-file", log.c_str(),
          (char*)nullptr);
    dprintf(2, "cannot start %s: %s\n", sim_path, std::strerror(errno));
    _exit(127);
  }
  close(out[1]);
  // The first line is the path it serves; anything else is why it did not start.
  std::string line;
  for (;;) {
    pollfd p = {out[0], POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) break;
    char c;
    if (read(out[0], &c, 1) != 1 || c == '\n') break;
    line += c;
  }
  close(out[0]);
  if (!line.starts_with("/dev/")) {
    error = line.empty() ? std::string(sim_path) + " did not start" : line;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  sim_pid = pid;
  device = line;
  return 0;
}

void demo_stop() {
  if (sim_pid < 0) return;
  kill(sim_pid, SIGTERM);
  waitpid(sim_pid, nullptr, 0);
  sim_pid = -1;
}
