// SPDX-License-Identifier: GPL-3.0-or-later
// The serial line on Windows: COM1 and COM2 mapped to the system's COM ports (COM4, \\.\COM12),
// opened with CreateFile for this program alone and set through the DCB.
#include "host/serial.hpp"

#include <cstring>

#include "host/clock.hpp"
#include "host/frontend.hpp"
#include "host/win32/demo.hpp"
#include "host/win32/win32.hpp"

static char ports[2][256];
static HANDLE line = INVALID_HANDLE_VALUE;
static bool modem_lines;
static char reason[320];
static char fix[200];
// The read that waits for the next byte (serial_wait) and the byte it got, which comes first.
static OVERLAPPED waiting_read;
static uint8_t waited_byte;
static bool have_waited_byte;
static bool on_demo;  // the line is the demo radio's

void map_port(int port, const char* device) {
  if (port < 0 || port > 1) return;
  std::snprintf(ports[port], sizeof ports[port], "%s", device ? device : "");
}

const char* port_device(int port) { return port >= 0 && port <= 1 ? ports[port] : ""; }

// As a BIOS counts ports: COM2 mapped alone still makes two, so that the program keeps it.
int mapped_ports() { return ports[1][0] ? 2 : ports[0][0] ? 1 : 0; }

const char* serial_error() { return reason; }

const char* serial_error_fix() { return fix; }

void serial_open_reason(const char*, int error, char* text, int size) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      std::snprintf(text, size_t(size), "no such port (vrc38t --list-ports lists them)");
      return;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      std::snprintf(text, size_t(size), "Access is denied (another program has it)");
      return;
  }
  std::snprintf(text, size_t(size), "%s", error_text(DWORD(error)).c_str());
}

void serial_open_fix(const char*, int error, char* text, int size) {
  text[0] = 0;
  if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION)
    std::snprintf(text, size_t(size), "close the program that has the port open, then try again");
  else if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
    std::snprintf(text, size_t(size), "plug the cable in, or set com1 in [ports] to a port that is there");
}

static int fail(const char* device, DWORD error) {
  char why[200];
  serial_open_reason(device, int(error), why, sizeof why);
  std::snprintf(reason, sizeof reason, "%s: %s", device, why);
  serial_open_fix(device, int(error), fix, sizeof fix);
  return -1;
}

// The system's name of a port: "COM4" is \\.\COM4 (the only form that reaches COM10 and up).
static std::wstring device_path(const char* device) {
  std::string d = device;
  if (d.rfind("\\\\.\\", 0) == 0) return widen(d);
  return widen("\\\\.\\" + d);
}

// Raw 8N2 without flow control; DTR and RTS on, as a PC's port has them for the radio.
static bool set_line(uint32_t bps) {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(line, &dcb)) return false;
  dcb.BaudRate = bps;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = TWOSTOPBITS;
  dcb.fBinary = TRUE;
  dcb.fParity = FALSE;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fAbortOnError = FALSE;
  return SetCommState(line, &dcb);
}

// The bytes received and not yet read (0 when the line cannot tell).
static DWORD bytes_waiting() {
  COMSTAT st{};
  DWORD errors = 0;
  return ClearCommError(line, &errors, &st) ? st.cbInQue : 0;
}

// Reads exactly count bytes that are there already (a read of them completes at once).
static int read_now(uint8_t* bytes, DWORD count) {
  OVERLAPPED o{};
  o.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD n = 0;
  if (!ReadFile(line, bytes, count, &n, &o)) {
    if (GetLastError() != ERROR_IO_PENDING || !GetOverlappedResult(line, &o, &n, TRUE)) n = 0;
  }
  CloseHandle(o.hEvent);
  return int(n);
}

int serial_open(int port) {
  serial_close();
  reason[0] = fix[0] = 0;
  if (port < 0 || port > 1 || !ports[port][0]) {
    int n = port + 1;
    std::snprintf(reason, sizeof reason, "COM%d: no serial port is set (--com%d COMn, or com%d in [ports])",
                  n, n, n);
    return -1;
  }
  const char* device = ports[port];
  if (demo_line(device)) {
    demo_line_open();
    on_demo = true;
    return 0;
  }
  // No sharing: a COM port is this program's alone while it is open.
  line = CreateFileW(device_path(device).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                     FILE_FLAG_OVERLAPPED, nullptr);
  if (line == INVALID_HANDLE_VALUE) return fail(device, GetLastError());
  // A read returns when its count of bytes is there: the program reads only what has come
  // (bytes_waiting), and the wait for a byte is a read of one.
  COMMTIMEOUTS timeouts{};
  if (GetFileType(line) != FILE_TYPE_CHAR || !set_line(9600) || !SetCommTimeouts(line, &timeouts)) {
    DWORD error = GetLastError();
    CloseHandle(line);
    line = INVALID_HANDLE_VALUE;
    return fail(device, error ? error : ERROR_BAD_DEVICE);
  }
  PurgeComm(line, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT);
  // A line without modem lines (a virtual port, a pseudo-terminal under Wine) refuses them.
  DWORD status;
  modem_lines = GetCommModemStatus(line, &status);
  waiting_read = OVERLAPPED{};
  waiting_read.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  have_waited_byte = false;
  return 0;
}

void serial_close() {
  if (on_demo) demo_line_close();
  on_demo = false;
  if (line == INVALID_HANDLE_VALUE) return;
  CloseHandle(line);
  line = INVALID_HANDLE_VALUE;
  if (waiting_read.hEvent) CloseHandle(waiting_read.hEvent);
  waiting_read.hEvent = nullptr;
  have_waited_byte = false;
}

// Nothing outlives the handle on Windows: the system ends the exclusive use with the process.
void serial_release_exclusive() {}

void serial_set_speed(uint32_t bits_per_second) {
  if (line != INVALID_HANDLE_VALUE) set_line(bits_per_second);
}

void serial_modem_lines(bool dtr, bool rts) {
  if (line == INVALID_HANDLE_VALUE || !modem_lines) return;
  if (!EscapeCommFunction(line, dtr ? SETDTR : CLRDTR))
    modem_lines = false;
  else
    EscapeCommFunction(line, rts ? SETRTS : CLRRTS);
}

int serial_write(const uint8_t* bytes, int count) {
  if (on_demo) return demo_line_write(bytes, count);
  if (line == INVALID_HANDLE_VALUE) return -1;
  if (count <= 0) return 0;
  OVERLAPPED o{};
  o.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD n = 0;
  bool ok = WriteFile(line, bytes, DWORD(count), &n, &o);
  if (!ok && GetLastError() == ERROR_IO_PENDING) ok = GetOverlappedResult(line, &o, &n, TRUE);
  CloseHandle(o.hEvent);
  return ok ? int(n) : -1;
}

int serial_read(uint8_t* bytes, int max) {
  if (on_demo) return demo_line_read(bytes, max);
  if (line == INVALID_HANDLE_VALUE || max <= 0) return 0;
  int got = 0;
  if (have_waited_byte) {
    bytes[got++] = waited_byte;
    have_waited_byte = false;
  }
  DWORD there = bytes_waiting();
  if (there > DWORD(max - got)) there = DWORD(max - got);
  if (there > 0) got += read_now(bytes + got, there);
  return got;
}

void serial_discard_input() {
  if (on_demo) demo_line_discard();
  if (line == INVALID_HANDLE_VALUE) return;
  have_waited_byte = false;
  PurgeComm(line, PURGE_RXCLEAR);
}

// A read of one byte, waited for until ticks() reaches tick; a byte it gets is kept for
// serial_read. The read is cancelled when the time is up, so none is left pending.
static void wait_for_byte(uint32_t tick) {
  ResetEvent(waiting_read.hEvent);
  DWORD n = 0;
  if (ReadFile(line, &waited_byte, 1, &n, &waiting_read)) {
    have_waited_byte = n == 1;
    return;
  }
  if (GetLastError() != ERROR_IO_PENDING) {
    wait_until_tick(tick);  // the device is gone
    return;
  }
  for (;;) {
    uint32_t now = ticks();
    int ms = int32_t(tick - now) <= 0 ? 0 : int(tick - now - 1) * 54 + 5;
    if (WaitForSingleObject(waiting_read.hEvent, DWORD(ms)) == WAIT_OBJECT_0 || int32_t(tick - ticks()) <= 0)
      break;
  }
  CancelIoEx(line, &waiting_read);
  if (GetOverlappedResult(line, &waiting_read, &n, TRUE)) have_waited_byte = n == 1;
}

void serial_wait(uint32_t tick, bool for_write) {
  if (int32_t(tick - ticks()) <= 0) return;
  if (on_demo) {
    if (!for_write) {
      frontend_show_page();
      demo_line_wait(tick);
    }
    return;
  }
  if (line == INVALID_HANDLE_VALUE) {
    wait_until_tick(tick);
    return;
  }
  // A write waits for its bytes to go, so the transmitter can always take more.
  if (for_write || have_waited_byte || bytes_waiting() > 0) return;
  frontend_show_page();
  wait_for_byte(tick);
}
