// SPDX-License-Identifier: GPL-3.0-or-later
// The shell escape: the console front end hands its console to the command interpreter
// (%COMSPEC%, else cmd.exe), then takes it back.
#include "host/shell.hpp"

#include "host/frontend.hpp"
#include "host/win32/win32.hpp"

int run_shell() {
  std::string shell = env_value("COMSPEC");
  if (shell.empty()) shell = "cmd.exe";
  if (frontend.shell_terminal && !frontend.shell_terminal()) return -1;
  if (frontend.before_shell) frontend.before_shell();
  std::wstring command = L"\"" + widen(shell) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  bool started =
      CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
  if (started) {
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  if (frontend.after_shell) frontend.after_shell();
  return started ? 0 : -1;
}
