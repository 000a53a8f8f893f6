// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Processes: workers that do a job of the program's own beside it and report back through pipes,
// Ctrl+C and the requests to end, and whether a standard stream is a terminal.
#include <cstdint>
#include <string>

// A worker as the process that started it sees it: the system's handles (POSIX: its pid and the
// read ends of its two pipes), and what it sent that the caller has not taken yet.
struct Worker {
  intptr_t process = -1;     // -1 when it did not start
  intptr_t reports = -1;     // the pipe of its reports (worker_report); -1 once it has ended
  intptr_t messages = -1;    // the pipe of what it writes on stderr; -1 once it has ended
  std::string report_bytes;  // its reports as they came, for the caller to take
  std::string message_text;  // what it wrote on stderr
};

// Starts a worker that runs job(ctx) and ends with its result as the exit code: its stderr goes
// to the messages pipe, worker_report to the reports pipe, and a write to a pipe whose reader is
// gone fails instead of ending it. POSIX: a fork of this process. Returns 0, WORKER_NO_PIPE or
// WORKER_NO_PROCESS with errno set (w->process stays -1).
constexpr int WORKER_NO_PIPE = -1, WORKER_NO_PROCESS = -2;
int worker_start(Worker* w, int (*job)(void* ctx), void* ctx);
// In a worker: one report to the process that started it. A report of a few bytes arrives
// whole, though perhaps with others after it.
void worker_report(const void* data, int size);
// Waits at most ms milliseconds for output of the workers, and appends what came to their
// report_bytes and message_text (a pipe that ended is closed). false, at once, when every pipe of
// every worker has ended: nothing more will come.
bool workers_take_output(Worker* const* workers, int count, int ms);
// Asks a worker to stop, as Ctrl+C would (POSIX: SIGINT).
void worker_interrupt(const Worker* w);
// Waits for a worker that started to end: its exit code, or minus the number of the signal
// that ended it.
int worker_wait(const Worker* w);

// Whether a child process (such as the shell) has ended, without waiting for it; true also when
// it cannot be waited for.
bool process_ended(intptr_t process);

// From now on Ctrl+C and the requests to end the program (POSIX: SIGINT and SIGTERM) call fn
// instead of ending it. fn may only set a flag: it runs in a signal handler (or a thread of its
// own). A worker started meanwhile keeps fn until it catches its own.
void catch_interrupt(void (*fn)());
// They do again what they did before the first catch_interrupt.
void release_interrupt();

// Whether the standard stream (0 input, 1 output, 2 error) is a terminal.
bool is_terminal(int stream);
// Whether the program runs in the foreground of the terminal it was started from (its input and
// output are that terminal), where a shell may have it.
bool owns_terminal();
