// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated radio's EEPROM kept in a file of its 1024 bytes.
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "radio_sim.hpp"

// Binary, and kept from the programs the simulator starts (none), on each system.
#ifdef _WIN32
constexpr int OPEN_FLAGS = O_BINARY | O_NOINHERIT;
#else
constexpr int OPEN_FLAGS = O_CLOEXEC;
#endif

int sim_load(Sim& s, const char* path) {
  int fd = open(path, O_RDONLY | OPEN_FLAGS);
  if (fd < 0) return -1;
  uint8_t bytes[SIM_EEPROM_SIZE];
  ssize_t n = read(fd, bytes, sizeof bytes);
  uint8_t extra;
  bool longer = n == ssize_t(sizeof bytes) && read(fd, &extra, 1) == 1;
  int saved = errno;
  close(fd);
  if (n != ssize_t(sizeof bytes) || longer) {
    errno = n < 0 ? saved : EINVAL;  // not an EEPROM image
    return -1;
  }
  for (int i = 0; i < SIM_EEPROM_SIZE; i++) s.eeprom[i] = bytes[i];
  return 0;
}

int sim_save(const Sim& s, const char* path) {
  char temp[4096];
  if (std::snprintf(temp, sizeof temp, "%s.new", path) >= int(sizeof temp)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC | OPEN_FLAGS, 0644);
  if (fd < 0) return -1;
  bool ok = write(fd, s.eeprom, sizeof s.eeprom) == ssize_t(sizeof s.eeprom);
  int saved = errno;
  if (close(fd) != 0) ok = false;
  // Over the old file on every system (Windows' rename() would refuse it).
  std::error_code ec;
  if (ok) std::filesystem::rename(temp, path, ec);
  if (!ok || ec) {
    if (ok) saved = ec.value();
    unlink(temp);
    errno = saved;
    return -1;
  }
  return 0;
}
