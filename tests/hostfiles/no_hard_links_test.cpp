// SPDX-License-Identifier: GPL-3.0-or-later
// New files on file systems that make no hard links (FAT, the browser's storage): link() is
// refused as such a file system refuses it (the test program is linked with --wrap=link).
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host/files.hpp"

namespace fs = std::filesystem;

static int link_refusal;  // the errno link() fails with; 0: it links

extern "C" int __real_link(const char* from, const char* to);
extern "C" int __wrap_link(const char* from, const char* to) {
  if (link_refusal == 0) return __real_link(from, to);
  errno = link_refusal;
  return -1;
}

namespace {

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(NoHardLinks, ANewFileIsMadeWholeAndNeverOverAnother) {
  for (int refusal : {EPERM, EMLINK, EOPNOTSUPP}) {
    SCOPED_TRACE(refusal);
    char tmpl[] = "/tmp/vrc38t-nolinks-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = tmpl, path = dir + "/BACKUP.DAT";
    link_refusal = refusal;
    EXPECT_EQ(host_create_file(path.c_str(), "first", 5), 0);
    EXPECT_EQ(contents(path), "first");
    errno = 0;
    EXPECT_EQ(host_create_file(path.c_str(), "second", 6), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(contents(path), "first");
    link_refusal = 0;
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) entries++;
    EXPECT_EQ(entries, 1);  // no temporary file is left
    fs::remove_all(dir);
  }
}

}  // namespace
