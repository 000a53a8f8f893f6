// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printer. Each report is one job: its bytes are put, then the job is ended, which sends it
// and reports whether it was printed. The bytes reach the printer unchanged.

// True when the printer can take a job now.
bool printer_ready();
// Adds bytes to the job; the first put after an end starts the next job.
void printer_put(const char* bytes, int count);
// Sends the job and waits for its outcome: 0 printed, -1 failed (nothing or not all of it
// printed). A job with no bytes sends nothing and gives 0.
int printer_end_job();

// Where the jobs go, from the host configuration: "cups" (the CUPS default destination),
// "cups:NAME" (a CUPS queue) or "file:PATH" (a file the jobs are appended to).
void set_printer_destination(const char* destination);
