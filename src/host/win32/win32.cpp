// SPDX-License-Identifier: GPL-3.0-or-later
// Text conversions and error messages of the Win32 host layer.
#include "host/win32/win32.hpp"

#include <shellapi.h>

#include "host/win32/arguments.hpp"

// Converts text between UTF-8 and UTF-16 and fetches error messages, environment variables and
// arguments from the system, which all come back through narrow. widen and narrow call the system
// twice, first for the length and then to fill a string of that size. Empty text returns early
// because the system calls reject a length of 0.
std::wstring widen(const std::string& text) {
  if (text.empty()) return L"";
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring w(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), w.data(), n);
  return w;
}

std::string narrow(const std::wstring& text) {
  if (text.empty()) return "";
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string s(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), s.data(), n, nullptr, nullptr);
  return s;
}

std::string error_text(DWORD error) {
  wchar_t* buf = nullptr;
  DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
  std::string text = n ? narrow(std::wstring(buf, n)) : "error " + std::to_string(error);
  if (buf) LocalFree(buf);
  // System messages end in a full stop and a line break: "Access is denied.\r\n" becomes "Access
  // is denied", ready to stand inside a longer line.
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
    text.pop_back();
  return text;
}

std::string env_value(const char* name) {
  std::wstring wname = widen(name);
  // The size asked for here includes the terminator, the count from the second call does not: a
  // value of 3 characters gives 4, then 3, and the resize drops the extra zero.
  DWORD n = GetEnvironmentVariableW(wname.c_str(), nullptr, 0);
  if (n == 0) return "";
  std::wstring value(n, L'\0');
  n = GetEnvironmentVariableW(wname.c_str(), value.data(), n);
  value.resize(n);
  return narrow(value);
}

std::vector<std::string> program_arguments() {
  int n = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &n);
  std::vector<std::string> out;
  for (int i = 0; args && i < n; i++) out.push_back(narrow(args[i]));
  if (args) LocalFree(args);
  return out;
}
