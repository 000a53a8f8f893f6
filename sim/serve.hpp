#pragma once
// Serving the simulated radio on a pseudo-terminal or a serial device, on the real clock.
#include <atomic>
#include <cstdio>

#include "radio_sim.hpp"

// A new pseudo-terminal, raw, whose slave side the programmer opens. Returns the master's
// descriptor and writes the slave's path, or -1 (errno tells why).
int open_pty_line(char* slave_path, int size);
// A serial device set to 9600 bit/s 8N2, raw: the descriptor, or -1.
int open_device_line(const char* path);
// Answers what arrives on the line until *stop is set. On a pseudo-terminal the program's
// bytes are timed as a 9600 bit/s line would deliver them, and the radio's answers are dropped
// while no program has the slave open. With eeprom_path set, every change of the EEPROM is saved
// there. With report set, each time a program closes the line the bytes of its session and the
// time from the start of its first byte to the end of the last answer go there (for the
// benchmarks), and so does each thing the radio does in its test state as it happens ("radio:
// channel 3", "radio: transmitter ON"), and a transmitter still on when the program closed the
// line. Returns 0, or -1 on a line or file error (message on stderr).
int serve_line(Sim& s, int fd, bool pty, const char* eeprom_path, std::FILE* report,
               const std::atomic<bool>* stop);
