// SPDX-License-Identifier: GPL-3.0-or-later
// console-keys: a test helper on Windows (under Wine). It runs a program in its own console and
// puts into that console's input the key events a test writes to a file, one line each, as a
// keyboard gives them: "alt" is a tap of Alt (VK_MENU down, then up), which no terminal can send
// to a console. Usage: console-keys KEYFILE PROGRAM [ARGUMENT...]; the exit status is the
// program's.
#include <cstdio>
#include <cstring>
#include <string>

#include <windows.h>

// An argument as the C runtime of the program reads it back.
static std::wstring quoted(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring q = L"\"";
  size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      slashes++;
      continue;
    }
    q.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
    slashes = 0;
    q += c;
  }
  q.append(slashes * 2, L'\\');
  return q + L"\"";
}

static void key_event(HANDLE in, WORD vk, WORD scan, bool down, DWORD state) {
  INPUT_RECORD r{};
  r.EventType = KEY_EVENT;
  r.Event.KeyEvent.bKeyDown = down;
  r.Event.KeyEvent.wRepeatCount = 1;
  r.Event.KeyEvent.wVirtualKeyCode = vk;
  r.Event.KeyEvent.wVirtualScanCode = scan;
  r.Event.KeyEvent.dwControlKeyState = state;
  DWORD n;
  WriteConsoleInputW(in, &r, 1, &n);
}

// One line of the key file.
static void put_keys(HANDLE in, const std::string& line) {
  if (line == "alt") {
    key_event(in, VK_MENU, 0x38, true, LEFT_ALT_PRESSED);
    key_event(in, VK_MENU, 0x38, false, 0);
  } else {
    std::fprintf(stderr, "console-keys: unknown key '%s'\n", line.c_str());
  }
}

// Ctrl+C reaches every process of the console: it is the program's, not this one's. (A handler,
// not the flag that ignores it, which the program would inherit.)
static BOOL WINAPI ignore_ctrl(DWORD type) { return type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT; }

int wmain(int argc, wchar_t** argv) {
  SetConsoleCtrlHandler(ignore_ctrl, TRUE);
  if (argc < 3) {
    std::fprintf(stderr, "usage: console-keys KEYFILE PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  std::wstring command;
  for (int i = 2; i < argc; i++) command += (i > 2 ? L" " : L"") + quoted(argv[i]);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    std::fprintf(stderr, "console-keys: cannot start the program (error %lu)\n", GetLastError());
    return 127;
  }
  HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_EXISTING, 0, nullptr);
  std::string pending;
  LONGLONG offset = 0;
  while (WaitForSingleObject(pi.hProcess, 10) == WAIT_TIMEOUT) {
    HANDLE f = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) continue;
    LARGE_INTEGER at;
    at.QuadPart = offset;
    SetFilePointerEx(f, at, nullptr, FILE_BEGIN);
    char buf[256];
    DWORD n = 0;
    while (ReadFile(f, buf, sizeof buf, &n, nullptr) && n > 0) {
      offset += n;
      pending.append(buf, n);
    }
    CloseHandle(f);
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
      put_keys(in, pending.substr(0, end));
  }
  DWORD status = 1;
  GetExitCodeProcess(pi.hProcess, &status);
  return int(status);
}
