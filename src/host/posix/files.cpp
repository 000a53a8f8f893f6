// SPDX-License-Identifier: GPL-3.0-or-later
// The POSIX file calls under the DOS files: what is at a path, where a write goes through links,
// atomic replacement and its stale temporary files, plain opens, directory listings, free space,
// the critical errors of errno, and the command line's files on host paths.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "host/file_system.hpp"
#include "host/files.hpp"

namespace {

unsigned temp_serial;

bool is_dir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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

// Whether the real path lies outside the drive's directory (reached through a link); a path
// without a drive has none to leave.
bool leaves_drive(const char* drive_root, const std::string& real) {
  return drive_root && !beneath(real, real_path(drive_root));
}

// A plain file the user may write: read-only (no write permission bit, as DOS marks a file
// read-only, which binds root as well) or not ours to write is not.
// errno tells which when it is not (EROFS: a read-only medium).
bool writable(const std::string& path, const struct stat& st) {
  if ((st.st_mode & 0222) == 0) {
    errno = EACCES;
    return false;
  }
  return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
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

// A host path with a directory part, so that a temporary file can go beside it.
std::string with_dir(const char* path) { return std::strchr(path, '/') ? path : std::string("./") + path; }

}  // namespace

int fs_kind(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0) return FS_MISSING;
  return S_ISREG(st.st_mode) ? FS_FILE : S_ISDIR(st.st_mode) ? FS_DIR : FS_OTHER;
}

bool fs_name_taken(const char* path) {
  struct stat st;
  return lstat(path, &st) == 0;
}

int fs_write_target(std::string& host, const char* drive_root) {
  struct stat link, st;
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
  if (leaves_drive(drive_root, real)) {
    errno = EINVAL;
    return -1;
  }
  host = real;
  if (!exists) return FS_TARGET_NEW;
  return writable(host, st) ? FS_TARGET_FILE : FS_TARGET_READ_ONLY;
}

bool fs_deletable(const char* path, const char* drive_root) {
  std::string host = path;
  struct stat st;
  if (stat(path, &st) != 0) return false;
  if (!writable(host, st)) return false;
  std::string dir = real_path(host.substr(0, host.rfind('/')));
  if (!leaves_drive(drive_root, dir + "/")) return true;
  errno = EACCES;
  return false;
}

int fs_delete(const char* path) { return unlink(path); }

// Opens a plain file without waiting for a FIFO's other end or a device; anything else found
// there (swapped in after the path was looked at) is closed again.
int fs_open(const char* path, bool writing) {
  int flags = writing ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY;
  int fd = open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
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

int fs_read(int fd, void* buf, int count) {
  int got = 0;
  char* p = static_cast<char*>(buf);
  while (got < count) {
    ssize_t n = read(fd, p + got, size_t(count - got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    got += int(n);
  }
  return got;
}

bool fs_write(int fd, const void* data, int count) {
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

// A file that cannot be flushed (EINVAL: not one of a disk) counts as flushed.
int fs_sync(int fd) { return fsync(fd) != 0 && errno != EINVAL ? -1 : 0; }

// An interrupted close has closed the descriptor all the same.
int fs_close(int fd) { return close(fd) != 0 && errno != EINTR ? -1 : 0; }

// Replaces the file at a host path whole: a temporary file in the same directory, flushed, renamed
// over the old one, with its mode. 0, or the errno of the failure (the old file stays, the
// temporary one goes): EINVAL for a name that is, or links to, anything but a plain file, EACCES
// for a file that may not be written.
int fs_replace(const std::string& path, const void* data, int count) {
  // A link is followed, as reading follows it: the file it names is replaced and the link stays.
  std::string host = path;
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
    if (take_injected_error() || !fs_write(fd, data, count) || fsync(fd) != 0) err = errno;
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

int64_t fs_free_space(const char* dir) {
  struct statvfs vfs;
  if (statvfs(dir, &vfs) != 0) return -1;
  return int64_t(vfs.f_bavail) * int64_t(vfs.f_frsize);
}

int host_open_dir(HostDir* d, const char* path) {
  d->handle = opendir(path);
  return d->handle ? 0 : -1;
}

const char* host_read_dir(HostDir* d) {
  errno = 0;
  dirent* e = readdir(static_cast<DIR*>(d->handle));
  return e ? e->d_name : nullptr;
}

void host_close_dir(HostDir* d) {
  closedir(static_cast<DIR*>(d->handle));
  d->handle = nullptr;
}

int host_replace_file(const char* path, const void* data, int count) {
  int err = is_dir(path) ? EISDIR : fs_replace(with_dir(path), data, count);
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
  if (take_injected_error() || !fs_write(fd, data, count) || fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
  // link() never replaces: a name another process took meanwhile gives EEXIST.
  if (err == 0 && link(temp.c_str(), path) != 0) err = errno;
  if (no_hard_links(err)) err = claim_and_rename(temp, path);
  unlink(temp.c_str());
  errno = err;
  return err == 0 ? 0 : -1;
}

int host_make_dir(const char* path) {
  if (mkdir(path, 0777) == 0) return 0;
  if (errno != EEXIST) return -1;
  if (is_dir(path)) return 0;
  errno = ENOTDIR;  // something else has the name
  return -1;
}

int host_read_file(const char* path, void* buf, int max) {
  // Opened without waiting for a FIFO's writer; only a plain file is read.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  int err = fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : !S_ISREG(st.st_mode) ? EINVAL : 0;
  int got = err == 0 ? fs_read(fd, buf, max) : -1;
  if (err == 0) err = errno;
  close(fd);
  errno = err;
  return got;
}

bool host_same_file(const char* a, const char* b) {
  struct stat sa, sb;
  return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int host_open_append(const char* path) {
  return open(path, O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
}

static int64_t now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

int host_append(int handle, const void* bytes, int count, int ms) {
  // A reader that has gone fails the write (EPIPE) instead of ending the program.
  sigset_t pipe_signal, old;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &old);
  const char* p = static_cast<const char*>(bytes);
  int done = 0, err = 0;
  int64_t deadline = now_ms() + ms;
  while (done < count) {
    ssize_t n = write(handle, p + done, size_t(count - done));
    if (n > 0) {
      done += int(n);
      deadline = now_ms() + ms;  // the reader takes them: the time limit starts again
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) {
      err = errno;
      break;
    }
    int64_t left = deadline - now_ms();
    if (left <= 0) break;
    pollfd out = {handle, POLLOUT, 0};
    poll(&out, 1, int(left));
  }
  timespec zero{};
  while (sigtimedwait(&pipe_signal, nullptr, &zero) > 0) {}
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (err != 0 && done == 0) {
    errno = err;
    return -1;
  }
  return done;
}

int host_close_append(int handle) {
  int r = fsync(handle) != 0 && errno != EINVAL && errno != EROFS ? -1 : 0;
  int err = errno;
  if (close(handle) != 0 && errno != EINTR) return -1;
  errno = err;
  return r;
}

void hold_standard_streams() {
  for (int fd = 0; fd <= 2; fd++) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    int null = open("/dev/null", O_RDONLY);  // writes to it fail with EBADF
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
}

int fs_drive_path(const std::string& host, bool exists, const char* drive_root) {
  // What is there, or the directory it would be made in.
  std::string real = real_path(exists ? host : host.substr(0, host.rfind('/')));
  if (real.empty()) return -1;
  if (!leaves_drive(drive_root, real + "/")) return 0;
  errno = EXDEV;
  return -1;
}
