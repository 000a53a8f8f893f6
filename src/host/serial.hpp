// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial line to the radio. COM1 and COM2 stand for host serial devices; one line is open
// at a time, for one radio operation.
#include <cstdint>
#include <cstdio>

// Opens the device of the port (0 COM1, 1 COM2) for this program alone: raw, 9600 bit/s,
// 8 data bits, no parity, 2 stop bits, no flow control, the modem lines kept as they are when it
// closes; what was waiting is dropped. Returns 0, or -1 with the reason in serial_error().
int serial_open(int port);
// Why the last serial_open failed, for the user: the device and serial_open_reason,
// "/dev/ttyUSB0: Permission denied (join group dialout)".
const char* serial_error();
// What to do about it as one line to follow (serial_open_fix), "" when there is nothing to say.
const char* serial_error_fix();
// Why a serial device does not open, from the errno of the open: the system's words, and where
// it helps what to do in short: "Permission denied (join group dialout)" when a group the user
// is not in may open it, "Device or resource busy (another program has it)".
void serial_open_reason(const char* device, int error, char* text, int size);
// The fix of that reason as one line to follow, "" when there is none:
// "sudo usermod -aG dialout $USER, then log in again".
void serial_open_fix(const char* device, int error, char* text, int size);
void serial_close();  // nothing when no line is open
// Takes the open line out of exclusive mode, with one ioctl that is safe in a signal handler: for
// the ways out that never reach serial_close (a signal that ends the program, a crash, a hang-up).
// On a pseudo-terminal the mode outlives the close and would keep the next program out.
void serial_release_exclusive();
void serial_set_speed(uint32_t bits_per_second);
// DTR and RTS; skipped on a device that has no modem lines (a pseudo-terminal).
void serial_modem_lines(bool dtr, bool rts);
// Hands bytes to the transmitter: the number it took (0 while it is full), -1 when the line is
// gone: its device vanished or failed (a pulled cable), and every call after it gives -1 too.
int serial_write(const uint8_t* bytes, int count);
// Received bytes, at most max, without waiting: the number read, -1 when the line is gone.
int serial_read(uint8_t* bytes, int max);
// Drops every byte received and not yet read.
void serial_discard_input();
// Waits until a received byte is there (with for_write: until the transmitter can take one),
// until the line is gone, or until ticks() reaches tick. Never spins.
void serial_wait(uint32_t tick, bool for_write);

// The terminal backend's port map, set from the host configuration and the command line.
void map_port(int port, const char* device);  // "" unmaps
int mapped_ports();                 // the serial port count of the equipment word: the highest COM mapped
const char* port_device(int port);  // "" when unmapped
// Prints the serial ports of the machine, a line each (device, /dev/serial/by-id name, USB
// vendor:product, description, whether this user may open it, and if not why and the fix), and
// the known USB serial adapters that have no serial device; returns how many ports.
int list_serial_ports(FILE* out);
