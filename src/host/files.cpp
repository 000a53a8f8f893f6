// SPDX-License-Identifier: GPL-3.0-or-later
// DOS-style files on drives mapped to host directories: path resolution, the critical-error
// code, handles, atomic replacement and directory search.
#include "host/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int HANDLE_COUNT = 16;

struct OpenFile {
  int fd;  // -1 when the handle is free
  bool writing;
};

std::string drives[26];   // host directory per drive letter; empty when unmapped
std::string current_dir;  // where paths without a drive start; empty: the process's own
int crit;
int injected;
OpenFile handles[HANDLE_COUNT] = {
    {-1, false}, {-1, false}, {-1, false}, {-1, false}, {-1, false}, {-1, false}, {-1, false}, {-1, false},
    {-1, false}, {-1, false}, {-1, false}, {-1, false}, {-1, false}, {-1, false}, {-1, false}, {-1, false}};
unsigned temp_serial;

// The host directory of a drive letter, either case; nullptr for a character that is no letter.
std::string* drive_slot(char letter) {
  return std::isalpha(uint8_t(letter)) ? &drives[std::toupper(uint8_t(letter)) - 'A'] : nullptr;
}

void set_critical(int code) {
  if (crit == 0) crit = code;
}

// Turns an errno into the critical-error code DOS would have raised for it. Errors DOS reports
// as plain failures (not found, access denied on reading, disk full) raise none.
void record(int err, bool writing) {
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
    case EDQUOT:
    case ENOTEMPTY: return;
    case EROFS: set_critical(1); return;
    case EACCES:
    case EPERM:
      if (writing) set_critical(1);
      return;
    case ENOMEDIUM:
    case ENODEV:
    case ENXIO: set_critical(2); return;
    default: set_critical(3);
  }
}

// Takes the pending injected failure, if any: sets errno to it and returns true.
bool take_injected() {
  if (injected == 0) return false;
  errno = injected;
  injected = 0;
  return true;
}

bool is_dir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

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

// The entry of dir whose name matches name case-insensitively: the exact name when it is there,
// else the first match the directory gives.
bool find_entry(const std::string& dir, const std::string& name, std::string& found) {
  struct stat st;
  if (lstat((dir + "/" + name).c_str(), &st) == 0) {
    found = name;
    return true;
  }
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  bool hit = false;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      hit = true;
      break;
    }
  }
  closedir(d);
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

// The real path of an existing host path; "" when it has none (missing, a loop).
std::string real_path(const std::string& path) {
  char* r = realpath(path.c_str(), nullptr);
  if (!r) return "";
  std::string s = r;
  std::free(r);
  return s;
}

// Whether the real path lies in the directory root (a real path).
bool beneath(const std::string& real, const std::string& root) {
  if (root == "/") return true;
  return real.size() > root.size() && real.compare(0, root.size(), root) == 0 && real[root.size()] == '/';
}

// Whether the real path lies outside the directory of the drive the DOS path names (reached
// through a link); a path without a drive has none to leave.
bool leaves_drive(const char* dos, const std::string& real) {
  const char* drive = std::isalpha(uint8_t(dos[0])) && dos[1] == ':' ? drive_dir(dos[0]) : nullptr;
  return drive && !beneath(real, real_path(drive));
}

// A plain file the user may write: read-only (no write permission bit, as DOS marks a file
// read-only, which binds root as well) or not ours to write is not.
bool writable(const std::string& path, const struct stat& st) {
  return (st.st_mode & 0222) != 0 && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

constexpr int TARGET_NEW = 0, TARGET_FILE = 1;

// Where a write to a DOS path goes: an existing plain file, through a symbolic link the file it
// names (TARGET_FILE, its status in st), or a new name in an existing directory (TARGET_NEW).
// Anything else is a file that cannot be created: a name that is, or links to, a directory, a
// device, a FIFO or nothing; or one on a drive whose real path leaves the drive's directory
// through a link. Returns -1 then, with errno set (EINVAL: no critical error to record).
int write_target(const char* dos, std::string& host, struct stat& st) {
  if (!resolve_for_create(dos, host)) return -1;
  struct stat link;
  bool exists = lstat(host.c_str(), &link) == 0;
  std::string real;
  if (exists && S_ISLNK(link.st_mode)) {
    real = real_path(host);
    if (real.empty() || stat(real.c_str(), &st) != 0) {  // a link to nothing, or a loop
      errno = EINVAL;
      return -1;
    }
  } else {
    size_t slash = host.rfind('/');  // a resolved path always has its directory
    std::string dir = real_path(host.substr(0, slash));
    if (dir.empty()) return -1;
    real = (dir == "/" ? "" : dir) + host.substr(slash);
    if (exists) st = link;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    errno = EINVAL;
    return -1;
  }
  if (leaves_drive(dos, real)) {
    errno = EINVAL;
    return -1;
  }
  host = real;
  return exists ? TARGET_FILE : TARGET_NEW;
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
  close(fd);
  errno = EMFILE;
  return -1;
}

bool write_all(int fd, const void* data, int count) {
  const char* p = static_cast<const char*>(data);
  while (count > 0) {
    ssize_t n = write(fd, p, size_t(count));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    count -= int(n);
  }
  return true;
}

// Temporary files of a replace: hidden names, never 8.3 names, so no listing shows them.
constexpr char TEMP_PREFIX[] = ".vrc38t-";

// Removes the temporary files in dir that a process which has ended left there (killed between
// writing and renaming one).
void remove_stale_temp_files(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    if (std::strncmp(e->d_name, TEMP_PREFIX, sizeof TEMP_PREFIX - 1) != 0) continue;
    const char* rest = e->d_name + sizeof TEMP_PREFIX - 1;
    if (std::strncmp(rest, "new-", 4) == 0) rest += 4;  // of a new file made whole
    int pid = 0, end = 0;
    unsigned serial;
    if (std::sscanf(rest, "%d-%u.tmp%n", &pid, &serial, &end) != 2 || rest[end] != 0 || pid <= 0 ||
        pid == getpid())
      continue;
    if (kill(pid, 0) != 0 && errno == ESRCH) unlinkat(dirfd(d), e->d_name, 0);
  }
  closedir(d);
}

// Replaces the file at a host path whole: a temporary file in the same directory, flushed, renamed
// over the old one, with its mode. 0, or the errno of the failure (the old file stays, the
// temporary one goes): EINVAL for a name that is, or links to, anything but a plain file, EACCES
// for a file that may not be written.
int replace_file(std::string host, const void* data, int count) {
  // A link is followed, as reading follows it: the file it names is replaced and the link stays.
  struct stat link;
  if (lstat(host.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    host = real_path(host);
    if (host.empty()) return EINVAL;  // a link to nothing, or a loop
  }
  std::string dir = host.substr(0, host.rfind('/'));
  if (dir.empty()) dir = "/";
  struct stat old;
  bool had_old = stat(host.c_str(), &old) == 0;
  if (had_old && !S_ISREG(old.st_mode)) return S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
  if (had_old && !writable(host, old)) return EACCES;
  remove_stale_temp_files(dir);
  std::string temp;
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < 100; tries++) {
    char name[48];
    std::snprintf(name, sizeof name, "/%s%d-%u.tmp", TEMP_PREFIX, int(getpid()), temp_serial++);
    temp = (dir == "/" ? "" : dir) + name;
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  int err = 0;
  if (fd < 0) {
    err = errno;
  } else {
    if (had_old) fchmod(fd, old.st_mode & 07777);
    if (take_injected() || !write_all(fd, data, count) || fsync(fd) != 0) err = errno;
    if (close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
    if (err == 0 && rename(temp.c_str(), host.c_str()) != 0) err = errno;
    if (err != 0) unlink(temp.c_str());
  }
  if (err != 0) return err;
  // Make the rename itself durable.
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return 0;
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
    if (h.fd >= 0) close(h.fd);
    h = {-1, false};
  }
  crit = 0;
  injected = 0;
}

void inject_file_error(int err) { injected = err; }

// Opens a plain file without waiting for a FIFO's other end or a device; anything else found
// there (swapped in after the path was looked at) is closed again.
static int open_plain(const std::string& host, int flags) {
  int fd = open(host.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int dos_open(const char* path, int mode) {
  std::string host;
  struct stat st;
  if (mode == DOS_WRITE) {
    if (take_injected()) {
      record(errno, true);
      return -1;
    }
    int target = write_target(path, host, st);
    if (target < 0) {
      record(errno, true);
      return -1;
    }
    if (target == TARGET_FILE && !writable(host, st)) {
      errno = EACCES;
      return -1;
    }
    int fd = open_plain(host, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) {
      record(errno, true);
      return -1;
    }
    return new_handle(fd, true);
  }
  if (resolve(path, host) != 0) return -1;
  // Only a plain file is opened: a FIFO or a device would wait for ever, or never end.
  if (stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    errno = EINVAL;
    return -1;
  }
  int fd = open_plain(host, O_RDONLY);
  if (fd < 0) {
    record(errno, false);
    return -1;
  }
  return new_handle(fd, false);
}

int dos_read(int handle, void* buf, int count) {
  OpenFile* f = handle_of(handle);
  if (!f || count < 0) return -1;
  int got = 0;
  char* p = static_cast<char*>(buf);
  while (got < count) {
    ssize_t n = read(f->fd, p + got, size_t(count - got));
    if (n < 0) {
      if (errno == EINTR) continue;
      record(errno, false);
      return -1;
    }
    if (n == 0) break;
    got += int(n);
  }
  return got;
}

int dos_write(int handle, const void* buf, int count) {
  OpenFile* f = handle_of(handle);
  if (!f || !f->writing || count < 0) return -1;
  if (take_injected() || !write_all(f->fd, buf, count)) {
    record(errno, true);
    return -1;
  }
  return count;
}

int dos_close(int handle) {
  OpenFile* f = handle_of(handle);
  if (!f) return -1;
  bool ok = true;
  if (f->writing && fsync(f->fd) != 0 && errno != EINVAL) {
    record(errno, true);
    ok = false;
  }
  if (close(f->fd) != 0 && errno != EINTR) {
    record(errno, f->writing);
    ok = false;
  }
  *f = {-1, false};
  return ok ? 0 : -1;
}

int dos_delete(const char* path) {
  std::string host;
  if (take_injected()) {
    record(errno, true);
    return -1;
  }
  if (resolve(path, host) != 0) return -1;
  struct stat st;
  if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    errno = EISDIR;
    return -1;
  }
  // A read-only file is not deleted, and neither is one reached through a link out of the drive.
  std::string dir = real_path(host.substr(0, host.rfind('/')));
  if (!writable(host, st) || leaves_drive(path, dir + "/")) {
    errno = EACCES;
    return -1;
  }
  if (unlink(host.c_str()) != 0) {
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
  struct stat old;
  int target = write_target(path, host, old);
  if (target < 0) {
    record(errno, true);
    return -1;
  }
  // The owner's permissions stand: a file that may not be written is not replaced either.
  if (target == TARGET_FILE && !writable(host, old)) return DOS_READ_ONLY;
  int err = replace_file(host, data, count);
  if (err == 0) return 0;
  record(err, true);
  errno = err;
  return err == ENOSPC || err == EDQUOT ? DOS_DISK_FULL : -1;
}

// A host path with a directory part, so that a temporary file can go beside it.
static std::string with_dir(const char* path) {
  return std::strchr(path, '/') ? path : std::string("./") + path;
}

int host_replace_file(const char* path, const void* data, int count) {
  int err = is_dir(path) ? EISDIR : replace_file(with_dir(path), data, count);
  errno = err;
  return err == 0 ? 0 : -1;
}

// Whether link() failed because the file system makes no hard links (FAT: EPERM; the browser's
// storage: EMLINK; some network file systems: EOPNOTSUPP).
static bool no_hard_links(int err) {
  return err == EPERM || err == EMLINK || err == EOPNOTSUPP || err == ENOSYS;
}

// A new file where hard links cannot be made: the name is claimed by an empty file made only
// where none was (EEXIST when the name is taken), then the whole temporary file is renamed over
// it. 0, or the errno of the failure (the claim is taken back).
static int claim_and_rename(const std::string& temp, const char* path) {
  int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  close(fd);
  if (rename(temp.c_str(), path) == 0) return 0;
  int err = errno;
  unlink(path);
  return err;
}

int host_create_file(const char* path, const void* data, int count) {
  std::string host = with_dir(path);
  std::string dir = host.substr(0, host.rfind('/') + 1);
  remove_stale_temp_files(dir);
  char name[48];
  std::snprintf(name, sizeof name, "%snew-%d-%u.tmp", TEMP_PREFIX, int(getpid()), temp_serial++);
  std::string temp = dir + name;
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  int err = 0;
  if (take_injected() || !write_all(fd, data, count) || fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
  // link() never replaces: a name another process took meanwhile gives EEXIST.
  if (err == 0 && link(temp.c_str(), path) != 0) err = errno;
  if (no_hard_links(err)) err = claim_and_rename(temp, path);
  unlink(temp.c_str());
  errno = err;
  return err == 0 ? 0 : -1;
}

int host_make_dir(const char* path) {
  if (mkdir(path, 0777) == 0 || (errno == EEXIST && is_dir(path))) return 0;
  return -1;
}

int host_read_file(const char* path, void* buf, int max) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  int got = 0;
  while (got < max) {
    ssize_t n = read(fd, static_cast<char*>(buf) + got, size_t(max - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      close(fd);
      errno = err;
      return -1;
    }
    if (n == 0) break;
    got += int(n);
  }
  close(fd);
  return got;
}

std::FILE* host_open_append(const char* path) {
  int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  int flags = fcntl(fd, F_GETFL);
  std::FILE* file = flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0 ? nullptr : fdopen(fd, "a");
  if (!file) {
    int err = errno;
    close(fd);
    errno = err;
  }
  return file;
}

int dos_host_path(const char* dos, char* out, size_t size) {
  std::string host;
  if (resolve(dos, host) < 0) return -1;
  std::snprintf(out, size, "%s", host.c_str());
  return 0;
}

int64_t dos_free_space(const char* path) {
  std::string base;
  const char* rest;
  if (!drive_base(path, base, &rest)) return -1;
  if (injected == ENOSPC) return 0;
  struct statvfs vfs;
  if (statvfs(base.c_str(), &vfs) != 0) {
    record(errno, false);
    return -1;
  }
  return int64_t(vfs.f_bavail) * int64_t(vfs.f_frsize);
}

int dos_find(const char* dir, const char* pattern, void (*fn)(const char* name, void* ctx), void* ctx) {
  std::string host;
  if (resolve(dir, host) != 0 || !is_dir(host)) return -1;
  DIR* d = opendir(host.c_str());
  if (!d) {
    record(errno, false);
    return -1;
  }
  std::vector<std::string> listed;
  for (;;) {
    errno = 0;
    dirent* e = readdir(d);
    if (!e) {
      if (errno != 0) record(errno, false);
      break;
    }
    if (!valid_8_3(e->d_name) || !matches(pattern, e->d_name)) continue;
    std::string name = upper(e->d_name);
    bool seen = false;
    for (const std::string& s : listed) seen = seen || s == name;
    if (seen || !is_file(host + "/" + e->d_name)) continue;
    listed.push_back(name);
    fn(name.c_str(), ctx);
  }
  closedir(d);
  return int(listed.size());
}
