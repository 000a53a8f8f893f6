// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e/simulated_radio.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "e2e/pty_terminal.hpp"

namespace e2e {

// Starts the simulator and returns once it has printed a line, taken as the pty's path. If the
// directory, pipe or fork fails, pid stays -1 and the destructor has no process to end.
SimulatedRadio::SimulatedRadio(const std::string& image, const std::vector<std::string>& options,
                               const std::string& eeprom_path) {
  if (eeprom_path.empty()) {
    char tmpl[] = "/tmp/vrc38t-radio-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir = tmpl;
    eeprom = dir + "/radio.eep";
    report = dir + "/radio.log";
  } else {
    eeprom = eeprom_path;
    report = eeprom_path + ".log";
  }
  // The temporary stream closes at the end of this statement, so the whole image is on disk before
  // the child opens it.
  std::ofstream(eeprom, std::ios::binary) << image;
  int out[2];
  if (pipe(out) != 0) return;
  std::vector<std::string> args = {"ht880-sim", "--pty", "--eeprom", eeprom, "--report-file", report};
  args.insert(args.end(), options.begin(), options.end());
  pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(HT880_SIM_BIN, argv.data());
    _exit(127);
  }
  // With this copy left open, a simulator that exits early would give no end of file, and the loop
  // below would wait out WAIT_MS.
  close(out[1]);
  char c;
  // One byte at a time, to stop exactly at the newline; WAIT_MS limits the wait for each byte, not
  // for the line.
  pollfd p = {out[0], POLLIN, 0};
  while (poll(&p, 1, WAIT_MS) == 1 && read(out[0], &c, 1) == 1 && c != '\n') device += c;
  close(out[0]);
}

SimulatedRadio::~SimulatedRadio() {
  if (pid > 0) {
    // Ended and reaped first, so it no longer uses the directory when that is removed.
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  std::error_code ec;
  if (!dir.empty()) std::filesystem::remove_all(dir, ec);
}

Ran run_program(const std::string& binary, const std::vector<std::string>& args, const std::string& cwd,
                const std::vector<std::pair<std::string, std::string>>& env, const std::string& stdout_to) {
  Ran ran;
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return ran;
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(out[1]);
    close(err[0]);
    if (stdout_to == STDOUT_CLOSED) {
      close(1);
    } else if (!stdout_to.empty()) {
      // Opened before the chdir, so a relative path counts from the test's directory, while a
      // relative binary counts from cwd.
      int fd = open(stdout_to.c_str(), O_WRONLY);
      if (fd < 0) _exit(125);
      dup2(fd, 1);
      close(fd);
    }
    if (chdir(cwd.c_str()) != 0) _exit(126);
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<std::string> all = {binary};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS * 3);
  // Both pipes are watched together: a program blocked on a full stderr would never finish its
  // stdout.
  pollfd p[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open_pipes = 2;
  while (open_pipes > 0 && std::chrono::steady_clock::now() < deadline) {
    // Short waits let the loop look at the deadline even when nothing arrives.
    if (poll(p, 2, 100) <= 0) continue;
    for (int i = 0; i < 2; i++) {
      if (p[i].fd < 0 || !(p[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      ssize_t n = read(p[i].fd, buf, sizeof buf);
      if (n > 0) {
        (i ? ran.err : ran.out).append(buf, size_t(n));
      } else {
        close(p[i].fd);
        // poll skips a negative descriptor.
        p[i].fd = -1;
        open_pipes--;
      }
    }
  }
  for (pollfd& q : p)
    if (q.fd >= 0) close(q.fd);
  if (open_pipes > 0) kill(pid, SIGKILL);
  int status;
  waitpid(pid, &status, 0);
  // Death by a signal also leaves -1; a failed exec shows as 127.
  if (open_pipes == 0 && WIFEXITED(status)) ran.status = WEXITSTATUS(status);
  return ran;
}

}  // namespace e2e
