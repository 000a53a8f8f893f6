// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a test asks of a serial line that another program may hold: header-only, for the unit
// tests and the end-to-end tests alike.
#include <fcntl.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace line_checks {

// Whether another open of the line finds it in exclusive mode: 1 or 0, -1 when it cannot be
// opened at all (a user other than root is kept out by the exclusive mode itself: 1).
inline int exclusive(const char* path) {
  int fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == EBUSY ? 1 : -1;
  int on = -1;
  ioctl(fd, TIOCGEXCL, &on);
  close(fd);
  return on;
}

// Whether an ordinary user can open the line now (run as root, the try drops to nobody in a
// child); the line must let others read and write it for the answer to mean anything.
inline bool opens_as_ordinary_user(const char* path) {
  pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    _exit(open(path, O_RDWR | O_NOCTTY | O_NONBLOCK) >= 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace line_checks
