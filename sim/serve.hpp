// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Serving the simulated radio on a pseudo-terminal or a serial device, on the real clock.
#include <atomic>
#include <cstdio>

#include "radio_sim.hpp"

// A line the radio is served on. On a pseudo-terminal the simulator holds the slave side open
// itself and watches its device node: the watch tells when programs open and close the slave (a
// hang-up on the master cannot, while the simulator holds the slave), and through the hold it
// clears the exclusive mode a program left set when it ended without releasing it, as the last
// close of a real serial line does, so the next program can open it.
struct SimLine {
  int fd = -1;     // the pseudo-terminal's master, or the serial device
  int slave = -1;  // pseudo-terminal: the simulator's own open slave
  int watch = -1;  // pseudo-terminal: inotify on the slave's device node
#ifdef _WIN32
  void* port = nullptr;  // Windows: the COM port's handle
#endif
};
// A new pseudo-terminal, raw, whose slave side the programmer opens: writes the slave's path.
// Returns 0, or -1 (errno tells why; Windows has none: ENOSYS).
int open_pty_line(SimLine& line, char* slave_path, int size);
// A serial device (Windows: a COM port, "COM5") set to 9600 bit/s 8N2, raw: 0, or -1.
int open_device_line(SimLine& line, const char* path);
void close_line(SimLine& line);
// Answers what arrives on the line until *stop is set. On a pseudo-terminal the program's
// bytes are timed as a 9600 bit/s line would deliver them, and the radio's answers are dropped
// while no program has the slave open. With eeprom_path set, every change of the EEPROM is saved
// there. With report set, each time the last program closes the line the bytes of its session and
// the time from the start of its first byte to the end of the last answer go there (for the
// benchmarks), and so does each thing the radio does in its test state as it happens ("radio:
// channel 3", "radio: transmitter ON"), and a transmitter still on when the program closed the
// line. Returns 0 (also when the radio's cable is pulled: sim_cable_pulled), or -1 on a line or
// file error (message on stderr).
int serve_line(Sim& s, const SimLine& line, const char* eeprom_path, std::FILE* report,
               const std::atomic<bool>* stop);
