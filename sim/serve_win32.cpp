// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated radio on a COM port of Windows (one end of a null-modem cable or of a pair of
// virtual ports): bytes in with their arrival times, answers out at theirs. Windows has no
// pseudo-terminals, and a COM port does not tell when a program opens or closes its other end.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <windows.h>

#include "serve.hpp"

static uint64_t now_us() {
  static LARGE_INTEGER hz = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  return uint64_t(c.QuadPart / hz.QuadPart * 1000000 + c.QuadPart % hz.QuadPart * 1000000 / hz.QuadPart);
}

int open_pty_line(SimLine& line, char*, int) {
  line = SimLine{};
  errno = ENOSYS;
  return -1;
}

int open_device_line(SimLine& line, const char* path) {
  line = SimLine{};
  std::string name = path;
  if (name.rfind("\\\\.\\", 0) != 0) name = "\\\\.\\" + name;
  HANDLE h = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OVERLAPPED, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    errno = GetLastError() == ERROR_ACCESS_DENIED ? EBUSY : ENOENT;
    return -1;
  }
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  COMMTIMEOUTS timeouts{};  // a read returns when its count of bytes is there
  if (!GetCommState(h, &dcb)) {
    CloseHandle(h);
    errno = ENOTTY;
    return -1;
  }
  dcb.BaudRate = 9600;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = TWOSTOPBITS;
  dcb.fBinary = TRUE;
  dcb.fOutxCtsFlow = dcb.fOutxDsrFlow = dcb.fOutX = dcb.fInX = FALSE;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  if (!SetCommState(h, &dcb) || !SetCommTimeouts(h, &timeouts)) {
    CloseHandle(h);
    errno = ENOTTY;
    return -1;
  }
  PurgeComm(h, PURGE_RXCLEAR | PURGE_TXCLEAR);
  line.port = h;
  return 0;
}

void close_line(SimLine& line) {
  if (line.port) CloseHandle(line.port);
  line = SimLine{};
}

// Writes the bytes whole; false when the port failed.
static bool write_all(HANDLE h, const uint8_t* bytes, DWORD count) {
  OVERLAPPED o{};
  o.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD n = 0;
  bool ok = WriteFile(h, bytes, count, &n, &o);
  if (!ok && GetLastError() == ERROR_IO_PENDING) ok = GetOverlappedResult(h, &o, &n, TRUE);
  CloseHandle(o.hEvent);
  return ok && n == count;
}

// What one read of up to count bytes that are there already brings.
static DWORD read_there(HANDLE h, uint8_t* bytes, DWORD count) {
  COMSTAT st{};
  DWORD errors = 0;
  if (!ClearCommError(h, &errors, &st) || st.cbInQue == 0) return 0;
  if (count > st.cbInQue) count = st.cbInQue;
  OVERLAPPED o{};
  o.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD n = 0;
  if (!ReadFile(h, bytes, count, &n, &o) &&
      (GetLastError() != ERROR_IO_PENDING || !GetOverlappedResult(h, &o, &n, TRUE)))
    n = 0;
  CloseHandle(o.hEvent);
  return n;
}

static void note_line(void* report, const char* line) {
  std::fprintf(static_cast<std::FILE*>(report), "radio: %s\n", line);
  std::fflush(static_cast<std::FILE*>(report));
}

int serve_line(Sim& s, const SimLine& line, const char* eeprom_path, std::FILE* report,
               const std::atomic<bool>* stop) {
  constexpr DWORD STOP_CHECK_MS = 100;  // how soon a request to stop is seen
  const uint64_t start = now_us();
  HANDLE h = line.port;
  if (report) {
    s.note = note_line;
    s.note_context = report;
  }
  // The read that waits for the next byte; the byte it got.
  OVERLAPPED waiting{};
  waiting.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  bool pending = false;
  uint8_t first = 0;
  int result = 0;
  while (!*stop && result == 0) {
    uint64_t now = now_us() - start;
    uint64_t due;
    for (int b; sim_pending(s, &due) && (b = sim_take(s, now)) >= 0;) {
      uint8_t byte = uint8_t(b);
      if (!write_all(h, &byte, 1)) {
        std::fprintf(stderr, "ht880-sim: the COM port failed (error %lu)\n", GetLastError());
        result = -1;
      }
    }
    if (s.dirty && eeprom_path) {
      if (sim_save(s, eeprom_path) != 0) {
        std::fprintf(stderr, "ht880-sim: %s: %s\n", eeprom_path, std::strerror(errno));
        result = -1;
      }
      s.dirty = false;
    }
    if (result != 0) break;
    DWORD n = 0;
    if (!pending) {
      ResetEvent(waiting.hEvent);
      if (!ReadFile(h, &first, 1, &n, &waiting)) {
        if (GetLastError() != ERROR_IO_PENDING) {
          std::fprintf(stderr, "ht880-sim: the COM port failed (error %lu)\n", GetLastError());
          result = -1;
          break;
        }
        pending = true;
      }
    }
    if (pending) {
      now = now_us() - start;
      DWORD ms = STOP_CHECK_MS;
      if (sim_pending(s, &due)) ms = due > now ? DWORD((due - now + 999) / 1000) : 0;
      if (ms > STOP_CHECK_MS) ms = STOP_CHECK_MS;
      if (WaitForSingleObject(waiting.hEvent, ms) != WAIT_OBJECT_0) continue;
      pending = false;
      if (!GetOverlappedResult(h, &waiting, &n, FALSE)) n = 0;
    }
    if (n == 0) continue;
    // The byte that ended the wait, then whatever came with it.
    uint8_t bytes[256];
    bytes[0] = first;
    DWORD count = 1 + read_there(h, bytes + 1, sizeof bytes - 1);
    now = now_us() - start;
    for (DWORD i = 0; i < count; i++) sim_receive(s, bytes[i], now);
  }
  if (pending) {
    CancelIoEx(h, &waiting);
    DWORD n;
    GetOverlappedResult(h, &waiting, &n, TRUE);
  }
  CloseHandle(waiting.hEvent);
  sim_end_session(s);
  return result;
}
