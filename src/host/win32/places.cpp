// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program keeps its things on Windows (the roaming and the local application data),
// where it runs from, and the configuration file's text.
#include <cerrno>
#include <cstring>

#include "host/config.hpp"
#include "host/win32/win32.hpp"

// A folder of the user's profile: the variable, else the profile's own folder beneath home.
static std::string profile_dir(const char* var, const char* fallback) {
  std::string v = env_value(var);
  return v.empty() ? home_dir() + "\\" + fallback : v;
}

std::string home_dir() { return env_value("USERPROFILE"); }

std::string config_dir() { return profile_dir("APPDATA", "AppData\\Roaming") + "\\vrc38t"; }

std::string default_config_path() { return config_dir() + "\\vrc38t.toml"; }

std::string default_drive_path() { return profile_dir("LOCALAPPDATA", "AppData\\Local") + "\\vrc38t\\A"; }

std::string program_dir() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (n == 0) return "";
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? "" : narrow(path.substr(0, slash));
}

// Only a file on a disk is read: a device name (CON, COM1, NUL) or a pipe would wait or never end.
int read_config_file(const std::string& path, std::string& text, std::string& error) {
  HANDLE f = CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (f == INVALID_HANDLE_VALUE) {
    DWORD e = GetLastError();
    if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return 1;
    error = path + ": " + error_text(e);
    return -1;
  }
  BY_HANDLE_FILE_INFORMATION info;
  bool disk = GetFileType(f) == FILE_TYPE_DISK && GetFileInformationByHandle(f, &info);
  if (!disk || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    CloseHandle(f);
    error = path + ": " + (disk ? std::strerror(EISDIR) : "not a plain file");
    return -1;
  }
  while (text.size() <= MAX_CONFIG_BYTES) {
    char buf[8192];
    DWORD n = 0;
    if (!ReadFile(f, buf, sizeof buf, &n, nullptr)) {
      error = path + ": " + error_text(GetLastError());
      CloseHandle(f);
      return -1;
    }
    if (n == 0) break;
    text.append(buf, n);
  }
  CloseHandle(f);
  if (text.size() > MAX_CONFIG_BYTES) {
    error = path + ": larger than 1 MiB, which no configuration is";
    return -1;
  }
  return 0;
}
