// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Printer destinations: a CUPS queue, through libcups, or a file. These define no host calls,
// so the printer of the host layer (printer.cpp) and the tests stand on them alike.
//
// A destination is "cups" (the CUPS default destination), "cups:NAME" (the CUPS queue NAME) or
// "file:PATH" (a file the jobs are appended to); anything else is never ready.
#include <cstddef>

// True when a job can go there now: for CUPS a queue that exists, is not stopped and accepts
// jobs; for a file, one that can be opened for appending (it is created when missing; a FIFO
// needs its reader). No CUPS server, or a FIFO with no reader, is simply not ready, found at once.
bool destination_ready(const char* destination);

// Sends count bytes there as one job, unchanged (to CUPS a raw job), and waits for its outcome:
// for CUPS the final state of the job, for a file every write and the close. It first calls
// waiting (when not null), before anything that may take time. A CUPS job that has not printed
// within deadline_ms, and a file whose reader (a FIFO's, a device's) has taken nothing for
// deadline_ms, fail. 0 printed; -1 failed, and a CUPS job that did not print is cancelled, so
// that it cannot come out later next to the one printed again.
int destination_print(const char* destination, const char* bytes, size_t count, void (*waiting)(),
                      int deadline_ms);

// The printer's time limit: how long a job may take to print, or a file's reader may stop
// taking it, before it counts as failed.
constexpr int PRINT_JOB_DEADLINE_MS = 60000;
