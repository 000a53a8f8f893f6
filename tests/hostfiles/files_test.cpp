// The DOS-style file host over real temporary directories.
#include "host/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

struct HostFiles : ::testing::Test {
  std::string root;  // drive A:
  std::string cwd_before;

  void SetUp() override {
    reset_files();
    char tmpl[] = "/tmp/vrc38t-hostfiles-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    map_drive('A', root.c_str());
    cwd_before = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(cwd_before);
    reset_files();
    fs::remove_all(root);
  }

  void put(const std::string& rel, const std::string& bytes) {
    fs::create_directories(fs::path(root + "/" + rel).parent_path());
    std::ofstream(root + "/" + rel, std::ios::binary) << bytes;
  }
  std::string get(const std::string& rel) {
    std::ifstream in(root + "/" + rel, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> host_names(const std::string& rel) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(root + "/" + rel)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

std::vector<std::string> find(const char* dir, const char* pattern, int* count = nullptr) {
  std::vector<std::string> names;
  int n = dos_find(
      dir, pattern,
      [](const char* name, void* ctx) { static_cast<std::vector<std::string>*>(ctx)->push_back(name); },
      &names);
  if (count) *count = n;
  std::sort(names.begin(), names.end());
  return names;
}

std::string read_all(const char* path) {
  int h = dos_open(path, DOS_READ);
  if (h < 0) return "<none>";
  char buf[256];
  int n = dos_read(h, buf, sizeof buf);
  dos_close(h);
  return n < 0 ? "<error>" : std::string(buf, size_t(n));
}

TEST_F(HostFiles, PathsResolveCaseInsensitivelyPerComponent) {
  put("VrC38t/data/Radio1.dat", "one");
  put("ROOT.DAT", "root");
  struct Case {
    const char* path;
    const char* content;
  } cases[] = {
      {"A:\\VRC38T\\DATA\\RADIO1.DAT", "one"},
      {"a:\\vrc38t\\data\\radio1.dat", "one"},
      {"A:/VRC38T/DATA/RADIO1.DAT", "one"},
      {"A:\\VRC38T\\.\\DATA\\..\\DATA\\RADIO1.DAT", "one"},
      {"A:\\ROOT.DAT", "root"},
      {"A:ROOT.DAT", "root"},
      {"A:\\VRC38T\\DATA\\NONE.DAT", "<none>"},
      {"A:\\NODIR\\RADIO1.DAT", "<none>"},
      {"A:\\..\\ROOT.DAT", "<none>"},  // ".." never leaves the drive
  };
  for (const Case& c : cases) {
    clear_critical_error();
    EXPECT_EQ(read_all(c.path), c.content) << c.path;
    EXPECT_EQ(critical_error(), 0) << c.path;
  }
  EXPECT_TRUE(dos_exists("A:\\vrc38t\\DATA\\radio1.DAT"));
  EXPECT_FALSE(dos_exists("A:\\VRC38T\\DATA"));  // a directory is not a file
  EXPECT_TRUE(dos_dir_exists("A:\\VRC38T\\DATA"));
  EXPECT_TRUE(dos_dir_exists("A:\\"));
  EXPECT_TRUE(dos_dir_exists("A:"));
  EXPECT_FALSE(dos_dir_exists("A:\\VRC38T\\DATA\\RADIO1.DAT"));
  EXPECT_FALSE(dos_dir_exists("A:\\VRC38T\\NOPE"));
  EXPECT_EQ(critical_error(), 0);
}

TEST_F(HostFiles, BareNamesUseTheCurrentDirectory) {
  put("cwd/Settings.bk", "set");
  fs::current_path(root + "/cwd");
  EXPECT_EQ(read_all("SETTINGS.BK"), "set");
  int h = dos_open("NEW.BK", DOS_WRITE);
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos_write(h, "x", 1), 1);
  EXPECT_EQ(dos_close(h), 0);
  EXPECT_EQ(get("cwd/NEW.BK"), "x");
}

TEST_F(HostFiles, NewFilesAreUpperCaseAndExistingNamesKeepTheirCase) {
  put("data/old.dat", "old");
  int h = dos_open("A:\\data\\new.dat", DOS_WRITE);
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos_write(h, "new", 3), 3);
  EXPECT_EQ(dos_close(h), 0);
  EXPECT_EQ(dos_replace("A:\\DATA\\OLD.DAT", "OLD!", 4), 0);
  EXPECT_EQ(dos_replace("A:\\DATA\\Third.dat", "3", 1), 0);
  EXPECT_EQ(host_names("data"), (std::vector<std::string>{"NEW.DAT", "THIRD.DAT", "old.dat"}));
  EXPECT_EQ(get("data/old.dat"), "OLD!");
  // Names that no listing could show are not created.
  EXPECT_LT(dos_open("A:\\DATA\\LONGNAME1.DAT", DOS_WRITE), 0);
  EXPECT_NE(dos_replace("A:\\DATA\\A B.DAT", "x", 1), 0);
  EXPECT_EQ(critical_error(), 0);
}

TEST_F(HostFiles, ReplaceKeepsTheModeAndLeavesNoTemporaryFile) {
  put("D/X.DAT", "before");
  chmod((root + "/D/X.DAT").c_str(), 0640);
  EXPECT_EQ(dos_replace("A:\\D\\X.DAT", "after", 5), 0);
  EXPECT_EQ(get("D/X.DAT"), "after");
  struct stat st;
  ASSERT_EQ(stat((root + "/D/X.DAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(host_names("D"), std::vector<std::string>{"X.DAT"});
}

TEST_F(HostFiles, AHostPathWithoutADirectoryIsReplacedInTheCurrentDirectory) {
  put("D/KEEP.TXT", "");
  fs::current_path(root + "/D");
  EXPECT_EQ(host_replace_file("out.csv", "first", 5), 0);
  EXPECT_EQ(host_replace_file("out.csv", "second", 6), 0);
  EXPECT_EQ(get("D/out.csv"), "second");
  EXPECT_EQ(host_names("D"), (std::vector<std::string>{"KEEP.TXT", "out.csv"}));
}

TEST_F(HostFiles, ReplaceThroughALinkWritesTheFileItNames) {
  put("SHARED/REAL.DAT", "before");
  put("D/KEEP.TXT", "");
  ASSERT_EQ(symlink("../SHARED/REAL.DAT", (root + "/D/LINK.DAT").c_str()), 0);
  EXPECT_TRUE(dos_exists("A:\\D\\LINK.DAT"));
  EXPECT_EQ(dos_replace("A:\\D\\LINK.DAT", "after", 5), 0);
  EXPECT_TRUE(fs::is_symlink(root + "/D/LINK.DAT"));
  EXPECT_EQ(get("SHARED/REAL.DAT"), "after");
  EXPECT_EQ(host_names("SHARED"), std::vector<std::string>{"REAL.DAT"});
  EXPECT_EQ(host_names("D"), (std::vector<std::string>{"KEEP.TXT", "LINK.DAT"}));
}

TEST_F(HostFiles, FailedReplaceKeepsTheOldFile) {
  struct Case {
    int err;
    int result;
    int code;
  } cases[] = {
      {ENOSPC, DOS_DISK_FULL, 0},
      {EDQUOT, DOS_DISK_FULL, 0},
      {EROFS, -1, 1},
      {EACCES, -1, 1},
      {EPERM, -1, 1},
      {EIO, -1, 3},
  };
  put("D/X.DAT", "keep me");
  for (const Case& c : cases) {
    clear_critical_error();
    inject_file_error(c.err);
    EXPECT_EQ(dos_replace("A:\\D\\X.DAT", "new data", 8), c.result) << c.err;
    EXPECT_EQ(critical_error(), c.code) << c.err;
    EXPECT_EQ(get("D/X.DAT"), "keep me") << c.err;
    EXPECT_EQ(host_names("D"), std::vector<std::string>{"X.DAT"}) << c.err;
  }
  // The failure was taken once: the next replace works.
  EXPECT_EQ(dos_replace("A:\\D\\X.DAT", "new data", 8), 0);
  EXPECT_EQ(get("D/X.DAT"), "new data");
}

TEST_F(HostFiles, CriticalErrorsFromTheDriveMap) {
  // Unmapped drive and a mapped drive whose directory went away: drive not ready.
  map_drive('C', (root + "/gone").c_str());
  const char* paths[] = {"B:\\X.DAT", "C:\\X.DAT"};
  for (const char* p : paths) {
    clear_critical_error();
    EXPECT_LT(dos_open(p, DOS_READ), 0) << p;
    EXPECT_EQ(critical_error(), 2) << p;
    clear_critical_error();
    EXPECT_LT(dos_replace(p, "x", 1), 0) << p;
    EXPECT_EQ(critical_error(), 2) << p;
    clear_critical_error();
    EXPECT_FALSE(dos_dir_exists(p)) << p;
    EXPECT_EQ(critical_error(), 2) << p;
    clear_critical_error();
    EXPECT_EQ(dos_free_space(p), -1) << p;
    EXPECT_EQ(critical_error(), 2) << p;
    clear_critical_error();
    EXPECT_EQ(find(p, "*.DAT").size(), 0u);
    EXPECT_EQ(critical_error(), 2) << p;
  }
  EXPECT_FALSE(drive_mapped('B'));
  EXPECT_STREQ(drive_dir('a'), root.c_str());
  map_drive('C', nullptr);
  EXPECT_FALSE(drive_mapped('C'));
}

TEST_F(HostFiles, OnlyTheFirstCriticalErrorIsKept) {
  inject_file_error(EROFS);
  EXPECT_LT(dos_open("A:\\X.DAT", DOS_WRITE), 0);
  EXPECT_LT(dos_open("B:\\X.DAT", DOS_READ), 0);
  EXPECT_EQ(critical_error(), 1);
  clear_critical_error();
  EXPECT_EQ(critical_error(), 0);
}

TEST_F(HostFiles, InjectedFailuresOfWriteAndDelete) {
  put("X.DAT", "x");
  int h = dos_open("A:\\Y.DAT", DOS_WRITE);
  ASSERT_GE(h, 0);
  inject_file_error(EIO);
  EXPECT_EQ(dos_write(h, "abc", 3), -1);
  EXPECT_EQ(critical_error(), 3);
  EXPECT_EQ(dos_close(h), 0);
  clear_critical_error();
  inject_file_error(EROFS);
  EXPECT_EQ(dos_delete("A:\\X.DAT"), -1);
  EXPECT_EQ(critical_error(), 1);
  EXPECT_EQ(get("X.DAT"), "x");
  clear_critical_error();
  EXPECT_EQ(dos_delete("a:\\x.dat"), 0);
  EXPECT_FALSE(dos_exists("A:\\X.DAT"));
  EXPECT_EQ(dos_delete("A:\\X.DAT"), -1);  // not there: no critical error
  EXPECT_EQ(critical_error(), 0);
}

TEST_F(HostFiles, FindListsMatching83NamesOnceInUpperCase) {
  const char* files[] = {"A10.DAT",        "a2.dat",       "A2.DAT",      "radio.Dat", "NOTES.TXT",
                         "LONGNAME12.DAT", "two.dots.dat", ".hidden.dat", "X.DATA",    "NOEXT"};
  for (const char* f : files) put(std::string("D/") + f, "f");
  fs::create_directories(root + "/D/SUB.DAT");  // a directory is no file
  symlink("/nonexistent", (root + "/D/DANGLING.DAT").c_str());
  int count = 0;
  EXPECT_EQ(find("A:\\D", "*.DAT", &count), (std::vector<std::string>{"A10.DAT", "A2.DAT", "RADIO.DAT"}));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(find("A:\\D", "A?.*"), (std::vector<std::string>{"A2.DAT"}));
  EXPECT_EQ(find("A:\\D", "*.*"),
            (std::vector<std::string>{"A10.DAT", "A2.DAT", "NOEXT", "NOTES.TXT", "RADIO.DAT"}));
  EXPECT_EQ(find("A:\\D", "*"), (std::vector<std::string>{"NOEXT"}));
  EXPECT_EQ(find("a:\\d\\", "r*.dat"), (std::vector<std::string>{"RADIO.DAT"}));
  EXPECT_EQ(dos_find(
                "A:\\NOPE", "*.DAT", [](const char*, void*) {}, nullptr),
            -1);
  EXPECT_EQ(critical_error(), 0);
}

TEST_F(HostFiles, FreeSpaceOfTheMappedDirectory) {
  EXPECT_GT(dos_free_space("A:"), 0);
  EXPECT_GT(dos_free_space("A:\\VRC38T\\DATA\\X.DAT"), 0);  // any path on the drive
  inject_file_error(ENOSPC);
  EXPECT_EQ(dos_free_space("A:\\"), 0);
  inject_file_error(0);
  EXPECT_GT(dos_free_space("A:\\"), 0);
}

TEST_F(HostFiles, HandlesReadAndRunOut) {
  put("X.DAT", std::string(100, 'z'));
  int h = dos_open("A:\\X.DAT", DOS_READ);
  ASSERT_GE(h, 0);
  char buf[200];
  EXPECT_EQ(dos_write(h, "x", 1), -1);  // read handle
  EXPECT_EQ(dos_read(h, buf, 60), 60);
  EXPECT_EQ(dos_read(h, buf, 60), 40);
  EXPECT_EQ(dos_read(h, buf, 60), 0);
  EXPECT_EQ(dos_close(h), 0);
  EXPECT_EQ(dos_close(h), -1);
  EXPECT_EQ(dos_read(h, buf, 1), -1);
  EXPECT_LT(dos_open("A:\\", DOS_READ), 0);  // a directory
  std::vector<int> open;
  for (int i = 0; i < 40; i++) {
    int k = dos_open("A:\\X.DAT", DOS_READ);
    if (k < 0) break;
    open.push_back(k);
  }
  EXPECT_GT(open.size(), 4u);
  EXPECT_LT(open.size(), 40u);
  for (int k : open) EXPECT_EQ(dos_close(k), 0);
  EXPECT_GE(dos_open("A:\\X.DAT", DOS_READ), 0);  // freed again; reset_files closes it
}

}  // namespace
