// SPDX-License-Identifier: GPL-3.0-or-later
// The printer on Windows: the job is gathered in memory and, when it ends, appended to a file
// ("file:PATH") or sent to a printer of the spooler as a RAW job ("printer", the default
// printer; "printer:NAME"), whose outcome is awaited.
#include "host/printer.hpp"

#include <cstring>
#include <string>
#include <vector>

#include "host/frontend.hpp"
#include "host/win32/win32.hpp"

#include <winspool.h>

// How long a spooled job may take to print before it counts as failed.
constexpr int PRINT_JOB_DEADLINE_MS = 60000;
constexpr int PRINT_POLL_MS = 100;

static std::string destination = "printer";
static std::string job;

void set_printer_destination(const char* d) { destination = d; }

static bool is_file(const std::string& d) { return d.rfind("file:", 0) == 0 && d.size() > 5; }

// The printer's name: the one given, else the default printer's; "" when there is none.
static std::wstring printer_name(const std::string& d) {
  if (d.rfind("printer:", 0) == 0 && d.size() > 8) return widen(d.substr(8));
  if (d != "printer") return L"";
  DWORD n = 0;
  GetDefaultPrinterW(nullptr, &n);
  if (n == 0) return L"";
  std::wstring name(n, L'\0');
  if (!GetDefaultPrinterW(name.data(), &n)) return L"";
  name.resize(n > 0 ? n - 1 : 0);
  return name;
}

static HANDLE open_append(const std::string& path) {
  return CreateFileW(widen(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A printer that is there, not paused, not in error and not working offline.
static bool printer_ready_now(const std::wstring& name) {
  HANDLE p;
  if (name.empty() || !OpenPrinterW(const_cast<wchar_t*>(name.c_str()), &p, nullptr)) return false;
  DWORD need = 0;
  GetPrinterW(p, 2, nullptr, 0, &need);
  std::vector<BYTE> buf(need ? need : 1);
  bool ready = need && GetPrinterW(p, 2, buf.data(), need, &need);
  if (ready) {
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
    ready = !(info->Status & (PRINTER_STATUS_PAUSED | PRINTER_STATUS_ERROR | PRINTER_STATUS_OFFLINE |
                              PRINTER_STATUS_PENDING_DELETION | PRINTER_STATUS_NOT_AVAILABLE)) &&
            !(info->Attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE);
  }
  ClosePrinter(p);
  return ready;
}

bool printer_ready() {
  if (is_file(destination)) {
    HANDLE f = open_append(destination.substr(5));
    if (f == INVALID_HANDLE_VALUE) return false;
    CloseHandle(f);
    return true;
  }
  return printer_ready_now(printer_name(destination));
}

void printer_put(const char* bytes, int count) {
  if (count > 0) job.append(bytes, size_t(count));
}

static int print_to_file(const std::string& path, const std::string& bytes) {
  HANDLE f = open_append(path);
  if (f == INVALID_HANDLE_VALUE) return -1;
  DWORD n = 0;
  bool ok = WriteFile(f, bytes.data(), DWORD(bytes.size()), &n, nullptr) && n == bytes.size();
  if (!FlushFileBuffers(f) && GetFileType(f) == FILE_TYPE_DISK) ok = false;
  if (!CloseHandle(f)) ok = false;
  return ok ? 0 : -1;
}

// The job's state in the queue: 1 printed (or gone from the queue, which the spooler does with
// a job once it is printed), -1 failed, 0 still on its way.
static int job_state(HANDLE p, DWORD id) {
  DWORD need = 0;
  GetJobW(p, id, 1, nullptr, 0, &need);
  if (need == 0) return GetLastError() == ERROR_INVALID_PARAMETER ? 1 : -1;
  std::vector<BYTE> buf(need);
  if (!GetJobW(p, id, 1, buf.data(), need, &need)) return GetLastError() == ERROR_INVALID_PARAMETER ? 1 : -1;
  DWORD status = reinterpret_cast<const JOB_INFO_1W*>(buf.data())->Status;
  if (status & (JOB_STATUS_ERROR | JOB_STATUS_DELETED | JOB_STATUS_DELETING | JOB_STATUS_OFFLINE |
                JOB_STATUS_PAPEROUT | JOB_STATUS_BLOCKED_DEVQ | JOB_STATUS_USER_INTERVENTION))
    return -1;
  return status & JOB_STATUS_PRINTED ? 1 : 0;
}

// One RAW job, its bytes unchanged; a job that does not print within the deadline is deleted,
// so that it cannot come out later beside the one printed again.
static int print_to_spooler(const std::wstring& name, const std::string& bytes) {
  HANDLE p;
  if (name.empty() || !OpenPrinterW(const_cast<wchar_t*>(name.c_str()), &p, nullptr)) return -1;
  wchar_t doc_name[] = L"VRC-38T", raw[] = L"RAW";
  DOC_INFO_1W doc{doc_name, nullptr, raw};
  DWORD id = StartDocPrinterW(p, 1, reinterpret_cast<BYTE*>(&doc));
  if (id == 0) {
    ClosePrinter(p);
    return -1;
  }
  DWORD n = 0;
  bool ok = StartPagePrinter(p) &&
            WritePrinter(p, const_cast<char*>(bytes.data()), DWORD(bytes.size()), &n) && n == bytes.size() &&
            EndPagePrinter(p);
  if (!EndDocPrinter(p)) ok = false;
  int state = ok ? 0 : -1;
  int64_t deadline = monotonic_ms() + PRINT_JOB_DEADLINE_MS;
  while (state == 0) {
    state = job_state(p, id);
    if (state == 0 && monotonic_ms() >= deadline) state = -1;
    if (state == 0) Sleep(PRINT_POLL_MS);
  }
  if (state < 0) SetJobW(p, id, 0, nullptr, JOB_CONTROL_DELETE);
  ClosePrinter(p);
  return state > 0 ? 0 : -1;
}

int printer_end_job() {
  std::string bytes;
  bytes.swap(job);
  if (bytes.empty()) return 0;
  // What the program shows meanwhile ("Please wait for printing") is on the screen while it waits.
  frontend_show_page();
  if (is_file(destination)) return print_to_file(destination.substr(5), bytes);
  return print_to_spooler(printer_name(destination), bytes);
}
