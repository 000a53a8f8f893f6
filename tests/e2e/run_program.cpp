// A program run to its end, its output taken.
#include "e2e/run_program.hpp"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace e2e {

Ran run(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env) {
  Ran r;
  int out[2];
  if (argv.empty() || pipe(out) != 0) return r;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    close(out[1]);
    setenv("PATH", "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin", 1);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  // The parent's own copy of the write end has to go, or read would not report end of file once
  // the child is gone.
  close(out[1]);
  char b[4096];
  pollfd p = {out[0], POLLIN, 0};
  // The 120000 ms limit applies to each wait for more output, so a long run that keeps printing is
  // not cut short.
  while (poll(&p, 1, 120000) == 1) {
    ssize_t n = read(out[0], b, sizeof b);
    if (n <= 0) break;
    r.out.append(b, size_t(n));
  }
  close(out[0]);
  int status;
  // A failed exec arrives here as status 127, while death by a signal leaves -1.
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
  return r;
}

}  // namespace e2e
