// SPDX-License-Identifier: GPL-3.0-or-later
// The Win32 file calls under the DOS files: what is at a path, where a write goes through links,
// atomic replacement and its stale temporary files, plain opens, directory listings, free space,
// the critical errors, and the command line's files on host paths. Failures are told as errno
// values, as the DOS files expect them.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <string>

#include "host/file_system.hpp"
#include "host/files.hpp"
#include "host/win32/win32.hpp"

namespace {

unsigned temp_serial;

// The errno of a system error.
int errno_of(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST: return ENXIO;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_DIRECTORY:
    case ERROR_INVALID_NAME: return EINVAL;
    case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_CANT_RESOLVE_FILENAME: return ELOOP;
  }
  return EIO;
}

int fail(DWORD error) {
  errno = errno_of(error);
  return -1;
}

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The devices every directory seems to hold on Windows (CON, NUL, COM1.DAT, ...): never a file.
bool device_name(const std::wstring& path) {
  size_t start = path.find_last_of(L"\\/:");
  std::wstring name = path.substr(start == std::wstring::npos ? 0 : start + 1);
  name = name.substr(0, name.find(L'.'));
  while (!name.empty() && name.back() == L' ') name.pop_back();
  for (wchar_t& c : name) c = wchar_t(std::towupper(c));
  static const wchar_t* const devices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$", L"CLOCK$"};
  for (const wchar_t* d : devices)
    if (name == d) return true;
  return name.size() == 4 && (name.starts_with(L"COM") || name.starts_with(L"LPT")) && name[3] >= L'0' &&
         name[3] <= L'9';
}

DWORD attributes(const std::wstring& path) { return GetFileAttributesW(path.c_str()); }

bool is_dir(const std::wstring& path) {
  DWORD a = attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// The real path of an existing host path, through links; "" when it has none.
std::wstring real_path(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return L"";
  std::wstring real(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(h, real.data(), DWORD(real.size()), FILE_NAME_NORMALIZED);
  if (n >= real.size()) {
    real.resize(n + 1);
    n = GetFinalPathNameByHandleW(h, real.data(), DWORD(real.size()), FILE_NAME_NORMALIZED);
  }
  CloseHandle(h);
  if (n == 0 || n >= real.size()) return L"";
  real.resize(n);
  if (real.starts_with(L"\\\\?\\UNC\\"))
    real = L"\\" + real.substr(7);
  else if (real.starts_with(L"\\\\?\\"))
    real = real.substr(4);
  while (real.size() > 3 && is_separator(real.back())) real.pop_back();
  return real;
}

// Whether the real path lies in the directory root (a real path); names compare as Windows
// compares them, without regard to case.
bool beneath(const std::wstring& real, const std::wstring& root) {
  if (root.empty() || real.size() <= root.size()) return false;
  if (CompareStringOrdinal(real.c_str(), int(root.size()), root.c_str(), int(root.size()), TRUE) !=
      CSTR_EQUAL)
    return false;
  return is_separator(root.back()) || is_separator(real[root.size()]);
}

bool leaves_drive(const char* drive_root, const std::wstring& real) {
  return drive_root && !beneath(real, real_path(widen(drive_root)));
}

// The directory part of a host path ("." for a bare name).
std::wstring dir_of(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return L".";
  if (slash == 0 || (slash == 2 && path[1] == L':')) return path.substr(0, slash + 1);
  return path.substr(0, slash);
}

std::wstring join(const std::wstring& dir, const std::wstring& name) {
  return dir.empty() || is_separator(dir.back()) ? dir + name : dir + L"\\" + name;
}

// A plain file the user may write: not marked read-only, and opened for writing when asked.
bool writable(const std::wstring& path) {
  DWORD a = attributes(path);
  if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_READONLY)) return false;
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError() != ERROR_ACCESS_DENIED;
  CloseHandle(h);
  return true;
}

bool is_link(const std::wstring& path) {
  DWORD a = attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Temporary files of a replace: hidden names, never 8.3 names, so no listing shows them.
constexpr wchar_t TEMP_PREFIX[] = L".vrc38t-";

bool process_ended(DWORD pid) {
  HANDLE p = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (!p) return GetLastError() == ERROR_INVALID_PARAMETER;
  bool ended = WaitForSingleObject(p, 0) == WAIT_OBJECT_0;
  CloseHandle(p);
  return ended;
}

// Removes the temporary files in dir that a process which has ended left there.
void remove_stale_temp_files(const std::wstring& dir) {
  WIN32_FIND_DATAW found;
  HANDLE f = FindFirstFileW(join(dir, std::wstring(TEMP_PREFIX) + L"*.tmp").c_str(), &found);
  if (f == INVALID_HANDLE_VALUE) return;
  do {
    const wchar_t* rest = found.cFileName + (sizeof TEMP_PREFIX / sizeof(wchar_t) - 1);
    if (std::wcsncmp(rest, L"new-", 4) == 0) rest += 4;
    unsigned long pid = 0;
    unsigned serial;
    int end = 0;
    if (std::swscanf(rest, L"%lu-%u.tmp%n", &pid, &serial, &end) != 2 || rest[end] != 0 || pid == 0 ||
        pid == GetCurrentProcessId())
      continue;
    if (process_ended(DWORD(pid))) DeleteFileW(join(dir, found.cFileName).c_str());
  } while (FindNextFileW(f, &found));
  FindClose(f);
}

// A new temporary file in dir, opened for writing: its handle and name, or INVALID_HANDLE_VALUE.
HANDLE new_temp_file(const std::wstring& dir, const wchar_t* kind, std::wstring& temp) {
  for (int tries = 0; tries < 100; tries++) {
    wchar_t name[64];
    std::swprintf(name, 64, L"%ls%ls%lu-%u.tmp", TEMP_PREFIX, kind, GetCurrentProcessId(), temp_serial++);
    temp = join(dir, name);
    HANDLE h =
        CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return h;
  }
  return INVALID_HANDLE_VALUE;
}

// Writes all of data and flushes it to the disk: 0, or the errno of the failure.
int write_flushed(HANDLE h, const void* data, int count) {
  if (take_injected_error()) return errno;
  DWORD n = 0;
  if (count > 0 && (!WriteFile(h, data, DWORD(count), &n, nullptr) || n != DWORD(count)))
    return errno_of(GetLastError());
  if (!FlushFileBuffers(h)) return errno_of(GetLastError());
  return 0;
}

}  // namespace

int fs_kind(const char* path) {
  std::wstring p = widen(path);
  if (device_name(p)) return FS_OTHER;
  DWORD a = attributes(p);
  if (a == INVALID_FILE_ATTRIBUTES) return FS_MISSING;
  if (a & FILE_ATTRIBUTE_DIRECTORY) return FS_DIR;
  HANDLE h = CreateFileW(p.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return a & FILE_ATTRIBUTE_REPARSE_POINT ? FS_MISSING : FS_FILE;
  bool disk = GetFileType(h) == FILE_TYPE_DISK;
  CloseHandle(h);
  return disk ? FS_FILE : FS_OTHER;
}

bool fs_name_taken(const char* path) {
  std::wstring p = widen(path);
  return device_name(p) || attributes(p) != INVALID_FILE_ATTRIBUTES;
}

int fs_write_target(std::string& host, const char* drive_root) {
  std::wstring p = widen(host);
  if (device_name(p)) {
    errno = EINVAL;
    return -1;
  }
  bool exists = attributes(p) != INVALID_FILE_ATTRIBUTES;
  std::wstring real;
  if (exists && is_link(p)) {
    real = real_path(p);
    if (real.empty()) {  // a link to nothing, or a loop
      errno = EINVAL;
      return -1;
    }
  } else {
    std::wstring dir = real_path(dir_of(p));
    if (dir.empty()) return fail(GetLastError());
    size_t slash = p.find_last_of(L"\\/");
    real = join(dir, slash == std::wstring::npos ? p : p.substr(slash + 1));
  }
  if ((exists && fs_kind(narrow(real).c_str()) != FS_FILE) || leaves_drive(drive_root, real)) {
    errno = EINVAL;
    return -1;
  }
  host = narrow(real);
  if (!exists) return FS_TARGET_NEW;
  return writable(real) ? FS_TARGET_FILE : FS_TARGET_READ_ONLY;
}

bool fs_deletable(const char* path, const char* drive_root) {
  std::wstring p = widen(path);
  if (fs_kind(path) != FS_FILE || !writable(p)) return false;
  std::wstring dir = real_path(dir_of(p));
  return !dir.empty() && !leaves_drive(drive_root, join(dir, L"x"));
}

int fs_delete(const char* path) { return DeleteFileW(widen(path).c_str()) ? 0 : fail(GetLastError()); }

// A plain file on a disk; a device found there is closed again.
int fs_open(const char* path, bool writing) {
  std::wstring p = widen(path);
  if (device_name(p)) {
    errno = EINVAL;
    return -1;
  }
  int flags = _O_BINARY | _O_NOINHERIT | (writing ? _O_WRONLY | _O_CREAT | _O_TRUNC : _O_RDONLY);
  int fd = _wopen(p.c_str(), flags, _S_IREAD | _S_IWRITE);
  if (fd < 0) return -1;
  if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) != FILE_TYPE_DISK) {
    _close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

int fs_read(int fd, void* buf, int count) {
  int got = 0;
  char* p = static_cast<char*>(buf);
  while (got < count) {
    int n = _read(fd, p + got, unsigned(count - got));
    if (n < 0) return -1;
    if (n == 0) break;
    got += n;
  }
  return got;
}

bool fs_write(int fd, const void* data, int count) {
  const char* p = static_cast<const char*>(data);
  while (count > 0) {
    int n = _write(fd, p, unsigned(count));
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    p += n;
    count -= n;
  }
  return true;
}

int fs_sync(int fd) { return _commit(fd) == 0 ? 0 : -1; }

int fs_close(int fd) { return _close(fd) == 0 ? 0 : -1; }

// A temporary file in the same directory, flushed, moved over the old one, with the old one's
// attributes. 0, or the errno of the failure (the old file stays, the temporary one goes).
int fs_replace(const std::string& path, const void* data, int count) {
  std::wstring host = widen(path);
  if (device_name(host)) return EINVAL;
  if (is_link(host)) {
    host = real_path(host);
    if (host.empty()) return EINVAL;
  }
  DWORD old = attributes(host);
  bool had_old = old != INVALID_FILE_ATTRIBUTES;
  if (had_old && (old & FILE_ATTRIBUTE_DIRECTORY)) return EISDIR;
  if (had_old && fs_kind(narrow(host).c_str()) != FS_FILE) return EINVAL;
  if (had_old && !writable(host)) return EACCES;
  std::wstring dir = dir_of(host);
  remove_stale_temp_files(dir);
  std::wstring temp;
  HANDLE h = new_temp_file(dir, L"", temp);
  if (h == INVALID_HANDLE_VALUE) return errno_of(GetLastError());
  int err = write_flushed(h, data, count);
  if (!CloseHandle(h) && err == 0) err = errno_of(GetLastError());
  if (err == 0 && had_old) SetFileAttributesW(temp.c_str(), old & ~DWORD(FILE_ATTRIBUTE_READONLY));
  if (err == 0 &&
      !MoveFileExW(temp.c_str(), host.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    err = errno_of(GetLastError());
  if (err != 0) DeleteFileW(temp.c_str());
  return err;
}

int64_t fs_free_space(const char* dir) {
  ULARGE_INTEGER available;
  if (!GetDiskFreeSpaceExW(widen(dir).c_str(), &available, nullptr, nullptr)) return fail(GetLastError());
  return int64_t(available.QuadPart);
}

// A listing: the search, the entry found last, and its name in UTF-8.
struct DirListing {
  HANDLE find;
  WIN32_FIND_DATAW entry;
  bool have_entry;
  std::string name;
};

int host_open_dir(HostDir* d, const char* path) {
  auto* l = new DirListing{};
  l->find = FindFirstFileW(join(widen(path), L"*").c_str(), &l->entry);
  if (l->find == INVALID_HANDLE_VALUE) {
    DWORD e = GetLastError();
    delete l;
    d->handle = nullptr;
    if (e == ERROR_FILE_NOT_FOUND) {  // an empty directory (a drive's root has no "." entry)
      d->handle = new DirListing{INVALID_HANDLE_VALUE, {}, false, {}};
      return 0;
    }
    return fail(e);
  }
  l->have_entry = true;
  d->handle = l;
  return 0;
}

const char* host_read_dir(HostDir* d) {
  auto* l = static_cast<DirListing*>(d->handle);
  errno = 0;
  if (!l || !l->have_entry) return nullptr;
  l->name = narrow(l->entry.cFileName);
  l->have_entry = FindNextFileW(l->find, &l->entry);
  if (!l->have_entry && GetLastError() != ERROR_NO_MORE_FILES) errno = EIO;
  return l->name.c_str();
}

void host_close_dir(HostDir* d) {
  auto* l = static_cast<DirListing*>(d->handle);
  if (l && l->find != INVALID_HANDLE_VALUE) FindClose(l->find);
  delete l;
  d->handle = nullptr;
}

int host_replace_file(const char* path, const void* data, int count) {
  std::wstring p = widen(path);
  int err = is_dir(p) ? EISDIR : fs_replace(path, data, count);
  errno = err;
  return err == 0 ? 0 : -1;
}

// Written whole beside it, then moved to its name, which never replaces a file there.
int host_create_file(const char* path, const void* data, int count) {
  std::wstring p = widen(path);
  if (device_name(p)) {
    errno = EEXIST;
    return -1;
  }
  std::wstring dir = dir_of(p), temp;
  remove_stale_temp_files(dir);
  HANDLE h = new_temp_file(dir, L"new-", temp);
  if (h == INVALID_HANDLE_VALUE) return fail(GetLastError());
  int err = write_flushed(h, data, count);
  if (!CloseHandle(h) && err == 0) err = errno_of(GetLastError());
  if (err == 0 && !MoveFileExW(temp.c_str(), p.c_str(), MOVEFILE_WRITE_THROUGH))
    err = errno_of(GetLastError());
  if (err != 0) DeleteFileW(temp.c_str());
  errno = err;
  return err == 0 ? 0 : -1;
}

int host_make_dir(const char* path) {
  std::wstring p = widen(path);
  if (CreateDirectoryW(p.c_str(), nullptr)) return 0;
  DWORD e = GetLastError();
  if (e != ERROR_ALREADY_EXISTS) return fail(e);
  if (is_dir(p)) return 0;
  errno = ENOTDIR;  // something else has the name
  return -1;
}

int host_read_file(const char* path, void* buf, int max) {
  int fd = fs_open(path, false);
  if (fd < 0) return -1;
  int got = fs_read(fd, buf, max);
  int err = errno;
  _close(fd);
  errno = err;
  return got;
}

// The volume and the file index of an existing file, through links.
static bool file_identity(const char* path, BY_HANDLE_FILE_INFORMATION* info) {
  HANDLE h = CreateFileW(widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = GetFileInformationByHandle(h, info);
  CloseHandle(h);
  return ok;
}

bool host_same_file(const char* a, const char* b) {
  BY_HANDLE_FILE_INFORMATION ia, ib;
  return file_identity(a, &ia) && file_identity(b, &ib) &&
         ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
         ia.nFileIndexLow == ib.nFileIndexLow;
}

int host_open_append(const char* path) {
  return _wopen(widen(path).c_str(), _O_WRONLY | _O_CREAT | _O_APPEND | _O_BINARY, _S_IREAD | _S_IWRITE);
}

// Files and devices on Windows take what is written (a named pipe with no room is the only one
// that would wait, and no reader of the program's makes one), so the time limit has nothing to
// bound here.
int host_append(int handle, const void* bytes, int count, int ms) {
  (void)ms;
  const char* p = static_cast<const char*>(bytes);
  int done = 0;
  while (done < count) {
    int n = _write(handle, p + done, unsigned(count - done));
    if (n <= 0) return done > 0 ? done : -1;
    done += n;
  }
  return done;
}

int host_close_append(int handle) {
  int r = _commit(handle) == 0 ? 0 : -1;
  int err = errno;
  if (_close(handle) != 0) return -1;
  errno = err;
  return r;
}

void hold_standard_streams() {
  for (int fd = 0; fd <= 2; fd++) {
    if (_get_osfhandle(fd) != -1) continue;
    int null = _open("NUL", _O_RDONLY);  // writes to it fail
    if (null >= 0 && null != fd) {
      _dup2(null, fd);
      _close(null);
    }
  }
}

int fs_drive_path(const std::string& host, bool exists, const char* drive_root) {
  // What is there, or the directory it would be made in.
  std::wstring p = widen(host.c_str());
  std::wstring real = real_path(exists ? p : dir_of(p));
  if (real.empty()) return fail(GetLastError());
  if (!leaves_drive(drive_root, join(real, L""))) return 0;
  errno = EXDEV;
  return -1;
}
