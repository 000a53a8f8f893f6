// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/data_format.hpp"

#include <cstring>

#include "core/model_state.hpp"

// The terminating NUL of both strings stays out of the file, because the copies below take 6 and 5
// bytes.
static const char MAGIC[] = "VRC38T";
static const char VERSION[] = "V0100";

void encode_data_file(const uint8_t* image, uint8_t file[DATA_FILE_SIZE]) {
  // The fill comes first, so bytes 6 to 9 and 15 to 49 keep 0xFF around the two strings.
  std::memset(file, 0xFF, DATA_HEADER_SIZE);
  std::memcpy(file, MAGIC, 6);
  std::memcpy(file + 10, VERSION, 5);
  std::memcpy(file + DATA_HEADER_SIZE, image, IMAGE_SIZE);
}

int decode_data_file(const uint8_t* bytes, size_t n, uint8_t* image) {
  // The length is tested first, so memcmp does not read past a short buffer. Bytes after the first
  // 1074 are ignored.
  if (n < size_t(DATA_FILE_SIZE) || std::memcmp(bytes, MAGIC, 6) != 0) return -1;
  std::memcpy(image, bytes + DATA_HEADER_SIZE, IMAGE_SIZE);
  return 0;
}
