// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/service_modes.hpp"

#include <cstring>
#include <strings.h>

#include "files/data_file.hpp"
#include "core/state.hpp"
#include "host/files.hpp"

// The service access code is a setting of the build.
static const char access_code[] = VRC38T_ACCESS_CODE;
constexpr int ACCESS_CODE_BYTES = 12;
// sizeof counts the terminating zero, hence the - 1; a code of another length stops the build.
static_assert(sizeof access_code - 1 == ACCESS_CODE_BYTES, "the service access code has 12 bytes");

static bool argument_is(int argc, char** argv, int i, const char* word) {
  return i < argc && argv[i] != nullptr && strcasecmp(argv[i], word) == 0;
}

void evaluate_command_line(int argc, char** argv) {
  g.frame.memmap_mode = argument_is(argc, argv, 1, "memmap");
  // "memmap fmake" sets both modes, but "fmake memmap" sets only this one, as memmap counts in
  // first place only.
  g.frame.fmake_mode = argument_is(argc, argv, 1, "fmake") || argument_is(argc, argv, 2, "fmake");
}

void key_file_path(char* path, int size) { full_path(path, size_t(size), g.frame.help_path, "vrc38t.kdf"); }

int key_file_check() {
  char path[48];
  key_file_path(path, sizeof path);
  int handle = dos_open(path, DOS_READ);
  if (handle < 0) return 1;
  char code[ACCESS_CODE_BYTES];
  int got = dos_read(handle, code, ACCESS_CODE_BYTES);
  dos_close(handle);
  // After a short read the rest of the buffer is unset, so it is refused before the compare.
  if (got != ACCESS_CODE_BYTES) return 1;
  // The bytes read have no terminator, so memcmp with a fixed length is used.
  return memcmp(code, access_code, ACCESS_CODE_BYTES) == 0 ? 0 : 1;
}
