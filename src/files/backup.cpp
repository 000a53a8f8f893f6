// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/backup.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "files/data_format.hpp"
#include "core/state.hpp"
#include "host/clock.hpp"
#include "host/files.hpp"
#include "screen/boxes.hpp"
#include "screen/keys.hpp"

// Saves an image under a name made of the date and a counter. The target directory is scanned for
// the day's highest counter, and creation starts one past it, stepping on while names exist. A
// failure is passed up in errno, from which backup_after_read chooses the box to show.
static std::string configured_dir;

void set_backup_directory(const char* host_dir) { configured_dir = host_dir ? host_dir : ""; }

// The backup directory's host path, made when it is not there.
static int backup_dir(std::string& dir) {
  if (!configured_dir.empty()) {
    dir = configured_dir;
    return host_make_dir(dir.c_str());
  }
  char host[4096];
  // The parent comes first because each pass makes one level; after the loop host holds the last
  // path, which becomes the result.
  for (const char* dos : {"A:\\VRC38T", "A:\\VRC38T\\BACKUP"}) {
    if (dos_host_path(dos, host, sizeof host) != 0) {
      errno = ENOENT;
      return -1;
    }
    if (host_make_dir(host) != 0) return -1;
  }
  dir = host;
  return 0;
}

static const char DIGITS[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

static int digit_value(char c) {
  // The test for a zero character is needed because strchr would find the terminator and give 36.
  const char* p = c ? std::strchr(DIGITS, c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c) : nullptr;
  return p ? int(p - DIGITS) : -1;
}

// The next counter of the day's prefix: one past the highest there, so names sort by time.
static int next_counter(const std::string& dir, const char* prefix) {
  int next = 0;
  HostDir d;
  // Starting at 0 here loses nothing, since save_backup steps past names that exist.
  if (host_open_dir(&d, dir.c_str()) != 0) return 0;
  while (const char* name = host_read_dir(&d)) {
    if (strncasecmp(name, prefix, 6) != 0 || strcasecmp(name + 8, ".DAT") != 0) continue;
    int hi = digit_value(name[6]), lo = digit_value(name[7]);
    // The two characters are base-36 digits: after 0Z, which is 35, comes 36, written 10. Gaps
    // below the highest are not filled.
    if (hi >= 0 && lo >= 0 && hi * 36 + lo + 1 > next) next = hi * 36 + lo + 1;
  }
  host_close_dir(&d);
  return next;
}

int save_backup(const uint8_t* image, char* path, size_t size) {
  std::string dir;
  if (backup_dir(dir) != 0) return -1;
  LocalTime t = local_time();
  char prefix[8];
  std::snprintf(prefix, sizeof prefix, "%02d%02d%02d", t.year % 100, t.month, t.day);
  uint8_t file[DATA_FILE_SIZE];
  encode_data_file(image, file);
  for (int n = next_counter(dir, prefix); n < 36 * 36; n++) {
    std::snprintf(path, size, "%s/%s%c%c.DAT", dir.c_str(), prefix, DIGITS[n / 36], DIGITS[n % 36]);
    if (host_create_file(path, file, DATA_FILE_SIZE) == 0) return 0;
    // Only an existing name is worth another try; any other error ends the search with errno kept
    // for the caller.
    if (errno != EEXIST) return -1;
  }
  errno = ENOSPC;  // all 1296 names of the day are taken
  return -1;
}

void backup_after_read() {
  char path[4200];
  if (save_backup(g.model.image, path, sizeof path) == 0) return;
  if (disk_full_error(errno))
    disk_full_box();
  else
    critical_error_box(write_protect_error(errno) ? 1 : 3);
  wait_any_key();
}
