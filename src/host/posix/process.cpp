// SPDX-License-Identifier: GPL-3.0-or-later
// Worker processes as forks with two pipes, Ctrl+C and SIGTERM as a call, and the terminal
// questions.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <vector>

#include "host/process.hpp"

namespace {

std::vector<int> worker_ends;  // the read ends of the pipes of the workers started, still open
int report_fd = -1;            // in a worker: the write end of its report pipe

std::atomic<void (*)()> interrupt_fn;  // lock-free, so the signal handler may call it
bool caught;
struct sigaction old_int, old_term;

void on_signal(int) { interrupt_fn.load()(); }

void close_end(intptr_t& fd) {
  close(int(fd));
  worker_ends.erase(std::remove(worker_ends.begin(), worker_ends.end(), int(fd)), worker_ends.end());
  fd = -1;
}

}  // namespace

int worker_start(Worker* w, int (*job)(void* ctx), void* ctx) {
  int rp[2], mp[2];
  if (pipe2(rp, O_CLOEXEC) != 0) return WORKER_NO_PIPE;
  if (pipe2(mp, O_CLOEXEC) != 0) {
    int err = errno;
    close(rp[0]);
    close(rp[1]);
    errno = err;
    return WORKER_NO_PIPE;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    // The other workers' pipes are theirs: they end only when no process holds them open.
    close(rp[0]);
    close(mp[0]);
    for (int fd : worker_ends) close(fd);
    worker_ends.clear();
    dup2(mp[1], 2);
    close(mp[1]);
    report_fd = rp[1];
    std::signal(SIGPIPE, SIG_IGN);  // a first process that is gone never stops a write
    int result = job(ctx);
    std::fflush(stderr);
    _exit(result);
  }
  int err = errno;
  close(rp[1]);
  close(mp[1]);
  if (pid < 0) {
    close(rp[0]);
    close(mp[0]);
    errno = err;
    return WORKER_NO_PROCESS;
  }
  w->process = pid;
  w->reports = rp[0];
  w->messages = mp[0];
  worker_ends.push_back(rp[0]);
  worker_ends.push_back(mp[0]);
  return 0;
}

void worker_report(const void* data, int size) { (void)!write(report_fd, data, size_t(size)); }

bool workers_take_output(Worker* const* workers, int count, int ms) {
  std::vector<pollfd> fds;
  std::vector<Worker*> owners;
  for (int i = 0; i < count; i++)
    for (intptr_t fd : {workers[i]->reports, workers[i]->messages})
      if (fd >= 0) {
        fds.push_back({int(fd), POLLIN, 0});
        owners.push_back(workers[i]);
      }
  if (fds.empty()) return false;
  int n = poll(fds.data(), fds.size(), ms);
  for (size_t i = 0; n > 0 && i < fds.size(); i++) {
    if (!fds[i].revents) continue;
    Worker& w = *owners[i];
    bool report = fds[i].fd == w.reports;
    char buf[4096];
    ssize_t got = read(fds[i].fd, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0)
      close_end(report ? w.reports : w.messages);
    else
      (report ? w.report_bytes : w.message_text).append(buf, size_t(got));
  }
  return true;
}

void worker_interrupt(const Worker* w) {
  if (w->process > 0) kill(pid_t(w->process), SIGINT);
}

int worker_wait(const Worker* w) {
  int status = 0;
  while (waitpid(pid_t(w->process), &status, 0) < 0 && errno == EINTR) {}
  return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

bool process_ended(intptr_t process) {
  int status;
  pid_t r = waitpid(pid_t(process), &status, WNOHANG);
  return r == pid_t(process) || (r < 0 && errno != EINTR);
}

void catch_interrupt(void (*fn)()) {
  interrupt_fn = fn;
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigaction(SIGINT, &sa, caught ? nullptr : &old_int);
  sigaction(SIGTERM, &sa, caught ? nullptr : &old_term);
  caught = true;
}

void release_interrupt() {
  if (!caught) return;
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGTERM, &old_term, nullptr);
  caught = false;
}

bool is_terminal(int stream) { return isatty(stream); }

bool owns_terminal() { return isatty(0) && isatty(1) && tcgetpgrp(0) == getpgrp(); }
