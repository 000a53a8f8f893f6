// SPDX-License-Identifier: GPL-3.0-or-later
// The shell escape: the front end hands its terminal to the user's shell, then takes it back.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/shell.hpp"
#include "host/frontend.hpp"

int run_shell() {
  const char* shell = getenv("SHELL");
  if (!shell || !*shell) shell = "/bin/sh";
  if (frontend.shell_terminal && !frontend.shell_terminal()) return -1;
  int report[2];  // the child writes errno here when the shell cannot be started
  if (pipe2(report, O_CLOEXEC) != 0) return -1;

  if (frontend.before_shell) frontend.before_shell();
  // Ctrl+C and Ctrl+\ in the shell reach the whole foreground group: they are the shell's.
  struct sigaction ignore {
  }, old_int, old_quit;
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);

  pid_t pid = fork();
  if (pid == 0) {
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    close(report[0]);
    execl(shell, shell, static_cast<char*>(nullptr));
    int e = errno;
    if (write(report[1], &e, sizeof e) < 0) {
      // The parent sees the exit code all the same.
    }
    _exit(127);
  }
  close(report[1]);
  bool started = pid > 0;
  if (started) {
    int e;
    ssize_t n;
    while ((n = read(report[0], &e, sizeof e)) < 0 && errno == EINTR) {}
    if (n > 0) started = false;
    if (frontend.wait_shell) {
      frontend.wait_shell(pid);
    } else {
      int status;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }
  }
  close(report[0]);

  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  if (frontend.after_shell) frontend.after_shell();
  return started ? 0 : -1;
}
