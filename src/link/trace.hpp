// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial trace (--trace FILE), for bug reports: the open, the line settings and the close of
// the port, and every byte sent (>) and received (<) with its time since the port was opened, a
// burst to a line in hexadecimal and printable ASCII. The maker word is written as
// "<maker word>", never its letters.
#include <cstddef>
#include <cstdint>

// Appends to the file from now on: 0, or -1 (errno tells why). The link never waits for it: a
// line that the file's reader (a FIFO's, a device's) has no room for is left out and counted.
int trace_start(const char* path);
// Ends it: 0 when every line reached the file; -1 with what was lost in words in why (lines
// left out, or the error that cut it short: a full disk).
int trace_stop(char* why, size_t size);
void trace_event(const char* what);  // a line of its own; "open ..." restarts the time
void trace_byte(char direction, uint8_t b);
void trace_secret(int n);  // the next n bytes sent are the maker word
