// SPDX-License-Identifier: GPL-3.0-or-later
// Worker processes on Windows, Ctrl+C as a call, and the console questions.
//
// Windows has no fork: a worker is this program started again with the same command line (and
// working directory), told in its environment which worker it is. It runs as the first process
// did up to the worker_start call of that number, and there it runs the job and ends, as a
// fork's child would. So what comes before a worker_start must be the same in every run of the
// command line and touch nothing outside (the clone's: reading the image and checking the
// ports). Its stderr and its reports go to pipes of the first process, read with overlapped I/O;
// an event of its own asks it to stop.
#include <fcntl.h>
#include <io.h>
#include <process.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/process.hpp"
#include "host/win32/win32.hpp"

namespace {

// The read end of a worker's pipe, with its read under way.
struct PipeEnd {
  HANDLE pipe;
  OVERLAPPED read;
  bool pending;
  char buf[4096];
};

// In a worker: which one it is (the number of its worker_start), its report pipe and the event
// that asks it to stop. number is -1 in the first process.
struct WorkerSelf {
  int number = -1;
  HANDLE reports = nullptr, stop = nullptr;
};

constexpr wchar_t WORKER_VARIABLE[] = L"VRC38T_WORKER";

int started;                                           // worker_start calls so far
std::vector<std::pair<intptr_t, HANDLE>> stop_events;  // a worker's process and its stop event
unsigned pipe_serial;

std::atomic<void (*)()> interrupt_fn;
bool caught;

WorkerSelf& self() {
  static WorkerSelf s = [] {
    WorkerSelf w;
    wchar_t value[64];
    DWORD n = GetEnvironmentVariableW(WORKER_VARIABLE, value, 64);
    unsigned long long reports = 0, stop = 0;
    if (n > 0 && n < 64 && std::swscanf(value, L"%d:%llx:%llx", &w.number, &reports, &stop) == 3) {
      w.reports = reinterpret_cast<HANDLE>(uintptr_t(reports));
      w.stop = reinterpret_cast<HANDLE>(uintptr_t(stop));
      SetEnvironmentVariableW(WORKER_VARIABLE, nullptr);  // not the variable of anything it starts
    } else {
      w.number = -1;
    }
    return w;
  }();
  return s;
}

BOOL WINAPI on_ctrl(DWORD type) {
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT && type != CTRL_CLOSE_EVENT) return FALSE;
  if (void (*fn)() = interrupt_fn) fn();
  return TRUE;
}

// In a worker: the first process's request to stop, as Ctrl+C.
unsigned __stdcall watch_stop(void*) {
  if (WaitForSingleObject(self().stop, INFINITE) == WAIT_OBJECT_0)
    if (void (*fn)() = interrupt_fn) fn();
  return 0;
}

// A pipe whose read end this process reads with overlapped I/O, and whose write end a worker
// inherits. false with errno set.
bool make_pipe(PipeEnd*& end, HANDLE& write_end) {
  wchar_t name[96];
  std::swprintf(name, 96, L"\\\\.\\pipe\\vrc38t-%lu-%u", GetCurrentProcessId(), pipe_serial++);
  HANDLE read_end =
      CreateNamedPipeW(name, PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                       PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
                       1 << 16, 0, nullptr);
  if (read_end == INVALID_HANDLE_VALUE) {
    errno = EMFILE;
    return false;
  }
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  write_end = CreateFileW(name, GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, 0, nullptr);
  if (write_end == INVALID_HANDLE_VALUE) {
    CloseHandle(read_end);
    errno = EMFILE;
    return false;
  }
  end = new PipeEnd{};
  end->pipe = read_end;
  end->read.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return true;
}

void close_end(intptr_t& slot) {
  auto* end = reinterpret_cast<PipeEnd*>(slot);
  if (end->pending) {
    CancelIoEx(end->pipe, &end->read);
    DWORD n;
    GetOverlappedResult(end->pipe, &end->read, &n, TRUE);
  }
  CloseHandle(end->read.hEvent);
  CloseHandle(end->pipe);
  delete end;
  slot = -1;
}

// Takes what a read brought (n bytes) into text; false when the pipe has ended.
bool took(PipeEnd* end, bool ok, DWORD n, std::string& text) {
  end->pending = false;
  if (!ok || n == 0) return ok || GetLastError() == ERROR_MORE_DATA;
  text.append(end->buf, n);
  return true;
}

// Starts reads until one is under way; false when the pipe has ended.
bool start_read(PipeEnd* end, std::string& text) {
  while (!end->pending) {
    ResetEvent(end->read.hEvent);
    DWORD n = 0;
    if (ReadFile(end->pipe, end->buf, sizeof end->buf, &n, &end->read)) {
      if (!took(end, true, n, text)) return false;
      continue;
    }
    if (GetLastError() != ERROR_IO_PENDING) return false;
    end->pending = true;
  }
  return true;
}

// The program's own command line again, with the worker's number and handles in its
// environment; the process or nullptr.
HANDLE start_again(int number, HANDLE reports, HANDLE messages, HANDLE stop) {
  wchar_t value[64];
  std::swprintf(value, 64, L"%d:%llx:%llx", number, (unsigned long long)uintptr_t(reports),
                (unsigned long long)uintptr_t(stop));
  SetEnvironmentVariableW(WORKER_VARIABLE, value);
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE null_in = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_EXISTING, 0, nullptr);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  // Only these handles reach it: the other workers' pipes are theirs, and end when they end.
  std::vector<HANDLE> handles = {reports, messages, stop, null_in};
  bool inherit_out = out && out != INVALID_HANDLE_VALUE &&
                     SetHandleInformation(out, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  if (inherit_out) handles.push_back(out);
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> list_bytes(size);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_bytes.data());
  HANDLE process = nullptr;
  if (InitializeProcThreadAttributeList(list, 1, 0, &size) &&
      UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles.data(),
                                handles.size() * sizeof(HANDLE), nullptr, nullptr)) {
    STARTUPINFOEXW si{};
    si.StartupInfo.cb = sizeof si;
    si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    si.StartupInfo.hStdInput = null_in;
    si.StartupInfo.hStdOutput = inherit_out ? out : messages;
    si.StartupInfo.hStdError = messages;
    si.lpAttributeList = list;
    std::wstring exe(MAX_PATH, L'\0');
    exe.resize(GetModuleFileNameW(nullptr, exe.data(), DWORD(exe.size())));
    std::wstring command = GetCommandLineW();
    PROCESS_INFORMATION pi{};
    // Its own process group: the console's Ctrl+C reaches the first process alone, which
    // passes it on.
    if (CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, TRUE,
                       EXTENDED_STARTUPINFO_PRESENT | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr,
                       &si.StartupInfo, &pi)) {
      CloseHandle(pi.hThread);
      process = pi.hProcess;
    }
    DeleteProcThreadAttributeList(list);
  }
  DWORD error = GetLastError();
  if (inherit_out) SetHandleInformation(out, HANDLE_FLAG_INHERIT, 0);
  CloseHandle(null_in);
  SetEnvironmentVariableW(WORKER_VARIABLE, nullptr);
  SetLastError(error);
  return process;
}

}  // namespace

int worker_start(Worker* w, int (*job)(void* ctx), void* ctx) {
  int number = started++;
  WorkerSelf& me = self();
  if (me.number >= 0) {
    // A worker runs its own job where the first process started it, and ends there; the starts
    // before it pass as done (it never comes back to them).
    if (number != me.number) {
      w->process = 1;
      w->reports = w->messages = -1;
      return 0;
    }
    _setmode(_fileno(stderr), _O_BINARY);  // its lines as the first process reads them, "\n" alone
    CloseHandle(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, watch_stop, nullptr, 0, nullptr)));
    int result = job(ctx);
    std::fflush(nullptr);
    _exit(result);
  }
  PipeEnd *reports = nullptr, *messages = nullptr;
  HANDLE report_write, message_write;
  if (!make_pipe(reports, report_write)) return WORKER_NO_PIPE;
  if (!make_pipe(messages, message_write)) {
    intptr_t r = reinterpret_cast<intptr_t>(reports);
    close_end(r);
    CloseHandle(report_write);
    return WORKER_NO_PIPE;
  }
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE stop = CreateEventW(&inherit, TRUE, FALSE, nullptr);
  std::fflush(stdout);
  std::fflush(stderr);
  HANDLE process = stop ? start_again(number, report_write, message_write, stop) : nullptr;
  CloseHandle(report_write);
  CloseHandle(message_write);
  w->reports = reinterpret_cast<intptr_t>(reports);
  w->messages = reinterpret_cast<intptr_t>(messages);
  if (!process) {
    close_end(w->reports);
    close_end(w->messages);
    if (stop) CloseHandle(stop);
    errno = ECHILD;
    return WORKER_NO_PROCESS;
  }
  w->process = reinterpret_cast<intptr_t>(process);
  stop_events.emplace_back(w->process, stop);
  return 0;
}

void worker_report(const void* data, int size) {
  DWORD n;
  if (self().reports) WriteFile(self().reports, data, DWORD(size), &n, nullptr);
}

bool workers_take_output(Worker* const* workers, int count, int ms) {
  std::vector<HANDLE> events;
  std::vector<std::pair<Worker*, bool>> owners;  // the worker, and whether it is its reports
  for (int i = 0; i < count; i++) {
    Worker& w = *workers[i];
    for (bool report : {true, false}) {
      intptr_t& slot = report ? w.reports : w.messages;
      if (slot < 0) continue;
      auto* end = reinterpret_cast<PipeEnd*>(slot);
      if (!start_read(end, report ? w.report_bytes : w.message_text)) {
        close_end(slot);
        continue;
      }
      events.push_back(end->read.hEvent);
      owners.emplace_back(&w, report);
    }
  }
  if (events.empty()) return false;
  // At most 64 events a wait: the rest are looked at on the next call.
  DWORD n_events = DWORD(std::min<size_t>(events.size(), MAXIMUM_WAIT_OBJECTS));
  DWORD r = WaitForMultipleObjects(n_events, events.data(), FALSE, DWORD(ms < 0 ? 0 : ms));
  if (r >= WAIT_OBJECT_0 + n_events) return true;
  for (size_t i = r - WAIT_OBJECT_0; i < n_events; i++) {
    if (WaitForSingleObject(events[i], 0) != WAIT_OBJECT_0) continue;
    Worker& w = *owners[i].first;
    intptr_t& slot = owners[i].second ? w.reports : w.messages;
    auto* end = reinterpret_cast<PipeEnd*>(slot);
    DWORD got = 0;
    bool ok = GetOverlappedResult(end->pipe, &end->read, &got, FALSE);
    if (!took(end, ok, got, owners[i].second ? w.report_bytes : w.message_text)) close_end(slot);
  }
  return true;
}

void worker_interrupt(const Worker* w) {
  for (const auto& [process, stop] : stop_events)
    if (process == w->process) SetEvent(stop);
}

int worker_wait(const Worker* w) {
  HANDLE process = reinterpret_cast<HANDLE>(w->process);
  WaitForSingleObject(process, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process, &code);
  return int(code);
}

bool process_ended(intptr_t process) {
  return WaitForSingleObject(reinterpret_cast<HANDLE>(process), 0) != WAIT_TIMEOUT;
}

void catch_interrupt(void (*fn)()) {
  interrupt_fn = fn;
  if (!caught) SetConsoleCtrlHandler(on_ctrl, TRUE);
  caught = true;
}

void release_interrupt() {
  if (!caught) return;
  SetConsoleCtrlHandler(on_ctrl, FALSE);
  caught = false;
}

bool is_terminal(int stream) {
  static const DWORD ids[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  if (stream < 0 || stream > 2) return false;
  DWORD mode;
  return GetConsoleMode(GetStdHandle(ids[stream]), &mode);
}

bool owns_terminal() { return is_terminal(0) && is_terminal(1); }
