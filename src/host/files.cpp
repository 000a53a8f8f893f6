// SPDX-License-Identifier: GPL-3.0-or-later
// DOS-style files on drives mapped to host directories: the drive map, path resolution without
// regard to case, 8.3 names and wildcards, the critical-error code and the handle table, on the
// system's file calls (host/file_system.hpp).
#include "host/files.hpp"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/file_system.hpp"

namespace {

constexpr int HANDLE_COUNT = 16;

struct OpenFile {
  int fd;  // the system's descriptor; -1 when the handle is free
  bool writing;
};

std::string drives[26];   // host directory per drive letter; empty when unmapped
std::string current_dir;  // where paths without a drive start; empty: the process's own
int crit;
int injected;
OpenFile handles[HANDLE_COUNT] = {
    {-1, false}, {-1, false}, {-1, false}, {-1, false}, {-1, false}, {-1, false}, {-1, false}, {-1, false},
    {-1, false}, {-1, false}, {-1, false}, {-1, false}, {-1, false}, {-1, false}, {-1, false}, {-1, false}};

// The host directory of a drive letter, either case; nullptr for a character that is no letter.
std::string* drive_slot(char letter) {
  return std::isalpha(uint8_t(letter)) ? &drives[std::toupper(uint8_t(letter)) - 'A'] : nullptr;
}

void set_critical(int code) {
  if (crit == 0) crit = code;
}

// The critical-error code DOS raised for a failure (1 write-protected, 2 drive not ready, 3
// other); the errors DOS reports as plain failures (not found, access denied on reading, disk
// full) raise none. Each system's file calls give their failures as errno values.
int critical_code(int err, bool writing) {
  switch (err) {
    case 0:
    case ENOENT:
    case ENOTDIR:
    case EEXIST:
    case EISDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case EMFILE:
    case ENFILE:
    case EBADF:
    case ELOOP:
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case ENOTEMPTY: return 0;
    case EROFS: return 1;
    case EACCES:
    case EPERM: return writing ? 1 : 0;
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
    case ENODEV:
    case ENXIO: return 2;
    default: return 3;
  }
}

// Records the critical error a failure raises, if any.
void record(int err, bool writing) { set_critical(critical_code(err, writing)); }

bool is_dir(const std::string& path) { return fs_kind(path.c_str()) == FS_DIR; }

bool is_file(const std::string& path) { return fs_kind(path.c_str()) == FS_FILE; }

bool dos_name_char(unsigned char c) {
  return std::isalnum(c) || (c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr);
}

// An 8.3 name: 1..8 name characters, then optionally '.' and 1..3 more.
bool valid_8_3(const char* name) {
  int base = 0;
  while (dos_name_char(uint8_t(name[base]))) base++;
  if (base == 0 || base > 8) return false;
  if (name[base] == 0) return true;
  if (name[base] != '.') return false;
  int ext = 0;
  while (dos_name_char(uint8_t(name[base + 1 + ext]))) ext++;
  return ext >= 1 && ext <= 3 && name[base + 1 + ext] == 0;
}

std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(uint8_t(c)));
  return s;
}

// The host directory a path starts from, and the rest of the path after the drive. For a drive
// that is unmapped or whose directory is missing, records "drive not ready" and returns false;
// for a missing current directory, returns false with ENOENT.
bool drive_base(const char* dos, std::string& base, const char** rest) {
  if (std::isalpha(uint8_t(dos[0])) && dos[1] == ':') {
    const std::string& dir = *drive_slot(dos[0]);
    if (dir.empty() || !is_dir(dir)) {
      set_critical(2);
      errno = ENODEV;
      return false;
    }
    base = dir;
    *rest = dos + 2;
    return true;
  }
  base = current_dir.empty() ? "." : current_dir;
  *rest = dos;
  if (!is_dir(base)) {
    errno = ENOENT;
    return false;
  }
  return true;
}

// Whether two names are the same but for the case of their letters.
bool same_name(const char* a, const char* b) {
  for (; *a && *b; a++, b++) {
    if (std::toupper(uint8_t(*a)) != std::toupper(uint8_t(*b))) return false;
  }
  return *a == *b;
}

// The entry of dir whose name matches name case-insensitively: the exact name when it is there,
// else the first match the directory gives.
bool find_entry(const std::string& dir, const std::string& name, std::string& found) {
  if (fs_name_taken((dir + "/" + name).c_str())) {
    found = name;
    return true;
  }
  HostDir d;
  if (host_open_dir(&d, dir.c_str()) != 0) return false;
  bool hit = false;
  while (const char* entry = host_read_dir(&d)) {
    if (same_name(entry, name.c_str())) {
      found = entry;
      hit = true;
      break;
    }
  }
  host_close_dir(&d);
  if (!hit) errno = ENOENT;
  return hit;
}

// Resolves a DOS path to a host path. Returns 0 when everything is there; 1 when all but the
// last component is there (host then names the file to create: the last component in upper
// case); -1 with errno set otherwise (a missing directory, a drive not ready).
int resolve(const char* dos, std::string& host) {
  const char* rest;
  if (!drive_base(dos, host, &rest)) return -1;
  std::vector<std::string> parts;
  std::string part;
  for (const char* p = rest;; p++) {
    if (*p == '\\' || *p == '/' || *p == 0) {
      if (part == "..") {
        if (parts.empty()) {
          errno = ENOENT;
          return -1;
        }
        parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      part.clear();
      if (*p == 0) break;
    } else {
      part += *p;
    }
  }
  for (size_t i = 0; i < parts.size(); i++) {
    std::string found;
    if (!find_entry(host, parts[i], found)) {
      if (i + 1 < parts.size() || errno != ENOENT) {
        if (errno != ENOENT) record(errno, false);
        return -1;
      }
      host += "/" + upper(parts[i]);
      return 1;
    }
    host += "/" + found;
    if (i + 1 < parts.size() && !is_dir(host)) {
      errno = ENOTDIR;
      return -1;
    }
  }
  return 0;
}

// Resolves a path for creating a file: the existing file, or a new 8.3 name in upper case.
bool resolve_for_create(const char* dos, std::string& host) {
  int r = resolve(dos, host);
  if (r < 0) return false;
  if (r == 1 && !valid_8_3(host.c_str() + host.rfind('/') + 1)) {
    errno = EINVAL;
    return false;
  }
  return true;
}

// The host directory of the drive a DOS path names; nullptr for a path without a drive.
const char* drive_root(const char* dos) {
  return std::isalpha(uint8_t(dos[0])) && dos[1] == ':' ? drive_dir(dos[0]) : nullptr;
}

OpenFile* handle_of(int handle) {
  if (handle < 0 || handle >= HANDLE_COUNT || handles[handle].fd < 0) return nullptr;
  return &handles[handle];
}

int new_handle(int fd, bool writing) {
  for (int i = 0; i < HANDLE_COUNT; i++) {
    if (handles[i].fd < 0) {
      handles[i] = {fd, writing};
      return i;
    }
  }
  fs_close(fd);
  errno = EMFILE;
  return -1;
}

// The file name part of a pattern or name as the 11 characters of a DOS directory entry:
// name padded to 8, extension to 3, '*' filling the rest of its field with '?'.
void entry_form(const char* s, char out[11]) {
  std::memset(out, ' ', 11);
  int i = 0;
  for (; *s && *s != '.'; s++) {
    if (*s == '*') {
      while (i < 8) out[i++] = '?';
    } else if (i < 8) {
      out[i++] = char(std::toupper(uint8_t(*s)));
    }
  }
  if (*s == '.') s++;
  i = 8;
  for (; *s; s++) {
    if (*s == '*') {
      while (i < 11) out[i++] = '?';
    } else if (i < 11) {
      out[i++] = char(std::toupper(uint8_t(*s)));
    }
  }
}

bool matches(const char* pattern, const char* name) {
  char p[11], n[11];
  entry_form(pattern, p);
  entry_form(name, n);
  for (int i = 0; i < 11; i++) {
    if (p[i] != '?' && p[i] != n[i]) return false;
  }
  return true;
}

}  // namespace

bool take_injected_error() {
  if (injected == 0) return false;
  errno = injected;
  injected = 0;
  return true;
}

int critical_error() { return crit; }
void clear_critical_error() { crit = 0; }

void map_drive(char letter, const char* dir) {
  std::string* d = drive_slot(letter);
  if (!d) return;
  *d = dir ? dir : "";
  while (d->size() > 1 && d->back() == '/') d->pop_back();
}

bool drive_mapped(char letter) { return drive_dir(letter) != nullptr; }

const char* drive_dir(char letter) {
  const std::string* d = drive_slot(letter);
  return d && !d->empty() ? d->c_str() : nullptr;
}

void set_current_dir(const char* dir) {
  current_dir = dir ? dir : "";
  while (current_dir.size() > 1 && current_dir.back() == '/') current_dir.pop_back();
}

void reset_files() {
  for (std::string& d : drives) d.clear();
  current_dir.clear();
  for (OpenFile& h : handles) {
    if (h.fd >= 0) fs_close(h.fd);
    h = {-1, false};
  }
  crit = 0;
  injected = 0;
}

void inject_file_error(int err) { injected = err; }

int dos_open(const char* path, int mode) {
  std::string host;
  if (mode == DOS_WRITE) {
    if (take_injected_error()) {
      record(errno, true);
      return -1;
    }
    int target = resolve_for_create(path, host) ? fs_write_target(host, drive_root(path)) : -1;
    if (target < 0) {
      record(errno, true);
      return -1;
    }
    if (target == FS_TARGET_READ_ONLY) {
      errno = EACCES;
      return -1;
    }
    int fd = fs_open(host.c_str(), true);
    if (fd < 0) {
      record(errno, true);
      return -1;
    }
    return new_handle(fd, true);
  }
  if (resolve(path, host) != 0) return -1;
  // Only a plain file is opened: a FIFO or a device would wait for ever, or never end.
  int kind = fs_kind(host.c_str());
  if (kind != FS_MISSING && kind != FS_FILE) {
    errno = EINVAL;
    return -1;
  }
  int fd = fs_open(host.c_str(), false);
  if (fd < 0) {
    record(errno, false);
    return -1;
  }
  return new_handle(fd, false);
}

int dos_read(int handle, void* buf, int count) {
  OpenFile* f = handle_of(handle);
  if (!f || count < 0) return -1;
  int got = fs_read(f->fd, buf, count);
  if (got < 0) record(errno, false);
  return got;
}

int dos_write(int handle, const void* buf, int count) {
  OpenFile* f = handle_of(handle);
  if (!f || !f->writing || count < 0) return -1;
  if (take_injected_error() || !fs_write(f->fd, buf, count)) {
    record(errno, true);
    return -1;
  }
  return count;
}

int dos_close(int handle) {
  OpenFile* f = handle_of(handle);
  if (!f) return -1;
  bool ok = true;
  if (f->writing && fs_sync(f->fd) != 0) {
    record(errno, true);
    ok = false;
  }
  if (fs_close(f->fd) != 0) {
    record(errno, f->writing);
    ok = false;
  }
  *f = {-1, false};
  return ok ? 0 : -1;
}

int dos_delete(const char* path) {
  std::string host;
  if (take_injected_error()) {
    record(errno, true);
    return -1;
  }
  if (resolve(path, host) != 0) return -1;
  if (fs_kind(host.c_str()) != FS_FILE) {
    errno = EISDIR;
    return -1;
  }
  // A read-only file is not deleted, and neither is one reached through a link out of the drive.
  // A read-only medium is the write-protect critical error, as for any write there.
  if (!fs_deletable(host.c_str(), drive_root(path))) {
    if (errno == EROFS) record(EROFS, true);
    errno = EACCES;
    return -1;
  }
  if (fs_delete(host.c_str()) != 0) {
    record(errno, true);
    return -1;
  }
  return 0;
}

bool dos_exists(const char* path) {
  std::string host;
  return resolve(path, host) == 0 && is_file(host);
}

bool dos_dir_exists(const char* dir) {
  std::string host;
  return resolve(dir, host) == 0 && is_dir(host);
}

int dos_replace(const char* path, const void* data, int count) {
  std::string host;
  int target = resolve_for_create(path, host) ? fs_write_target(host, drive_root(path)) : -1;
  if (target < 0) {
    record(errno, true);
    return -1;
  }
  // The owner's permissions stand: a file that may not be written is not replaced either.
  if (target == FS_TARGET_READ_ONLY) return DOS_READ_ONLY;
  int err = fs_replace(host, data, count);
  if (err == 0) return 0;
  record(err, true);
  errno = err;
  return disk_full_error(err) ? DOS_DISK_FULL : -1;
}

int dos_host_path(const char* dos, char* out, size_t size) {
  std::string host;
  int found = resolve(dos, host);
  if (found < 0 || fs_drive_path(host, found == 0, drive_root(dos)) != 0) return -1;
  std::snprintf(out, size, "%s", host.c_str());
  return 0;
}

int64_t dos_free_space(const char* path) {
  std::string base;
  const char* rest;
  if (!drive_base(path, base, &rest)) return -1;
  if (injected == ENOSPC) return 0;
  int64_t free = fs_free_space(base.c_str());
  if (free < 0) record(errno, false);
  return free;
}

int dos_find(const char* dir, const char* pattern, void (*fn)(const char* name, void* ctx), void* ctx) {
  std::string host;
  if (resolve(dir, host) != 0 || !is_dir(host)) return -1;
  HostDir d;
  if (host_open_dir(&d, host.c_str()) != 0) {
    record(errno, false);
    return -1;
  }
  std::vector<std::string> listed;
  for (;;) {
    const char* entry = host_read_dir(&d);
    if (!entry) {
      if (errno != 0) record(errno, false);
      break;
    }
    if (!valid_8_3(entry) || !matches(pattern, entry)) continue;
    std::string name = upper(entry);
    bool seen = false;
    for (const std::string& s : listed) seen = seen || s == name;
    if (seen || !is_file(host + "/" + entry)) continue;
    listed.push_back(name);
    fn(name.c_str(), ctx);
  }
  host_close_dir(&d);
  return int(listed.size());
}

bool disk_full_error(int err) {
#ifdef EDQUOT
  if (err == EDQUOT) return true;
#endif
  return err == ENOSPC;
}

bool write_protect_error(int err) { return err == EROFS || err == EACCES || err == EPERM; }
