// SPDX-License-Identifier: GPL-3.0-or-later
// The DOS-style file host over real temporary directories.
#include "host/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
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

#include "support/harness.hpp"

namespace fs = std::filesystem;

namespace {

// Drives the DOS-style file calls against a real directory that stands for drive A:, and looks at
// the outcome from the host side. Each test puts files there, calls the dos_ or host_ functions,
// and compares results, the critical error and the directory's contents. The drive map, handles,
// critical error and injected failure are state shared by the process, so SetUp and TearDown reset
// the module around each test. The later tests check what a write must not touch: special files,
// places reached through links outside the drive, read-only files and the temporary files of
// running processes.
struct HostFiles : ::testing::Test {
  std::string root;  // drive A:
  // Some tests change the process's current directory; this is where TearDown returns to.
  std::string cwd_before;

  void SetUp() override {
    reset_files();
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name into it.
    char tmpl[] = "/tmp/vrc38t-hostfiles-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    map_drive('A', root.c_str());
    cwd_before = fs::current_path();
  }
  void TearDown() override {
    // The current directory may lie inside root, so it is left before root is removed. The reset
    // in between closes handles that a test left open.
    fs::current_path(cwd_before);
    reset_files();
    fs::remove_all(root);
  }

  // rel is a host path with "/" and its case is kept. Missing parent directories are made, so a
  // test can start from a single call.
  void put(const std::string& rel, const std::string& bytes) {
    fs::create_directories(fs::path(root + "/" + rel).parent_path());
    std::ofstream(root + "/" + rel, std::ios::binary) << bytes;
  }
  // A file that cannot be opened gives an empty string, so the tests compare against known
  // contents.
  std::string get(const std::string& rel) {
    std::ifstream in(root + "/" + rel, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Shows what is really on disk, with hidden files and directories included, unlike dos_find.
  // That is how a leftover temporary file is noticed.
  std::vector<std::string> host_names(const std::string& rel) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(root + "/" + rel)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

std::vector<std::string> find(const char* dir, const char* pattern, int* count = nullptr) {
  std::vector<std::string> names;
  // dos_find takes a plain function and a context pointer. A lambda without captures converts to
  // one, so the vector travels through ctx. The return value is kept apart from the names, because
  // -1 (no such directory) and an empty match both leave the list empty.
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
  // Each part of the path has its own mix of cases, so a lookup that ignored case in the last part
  // alone would fail.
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
    // A missing file or directory on a working drive is an ordinary failure; critical errors are
    // for the drive itself.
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
  // A name without a drive letter is looked up in the process's current directory until
  // set_current_dir names another.
  fs::current_path(root + "/cwd");
  EXPECT_EQ(read_all("SETTINGS.BK"), "set");
  int h = dos_open("NEW.BK", DOS_WRITE);
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos_write(h, "x", 1), 1);
  EXPECT_EQ(dos_close(h), 0);
  EXPECT_EQ(get("cwd/NEW.BK"), "x");
  // Another current directory than the process's own; one that is not there holds nothing.
  put("conf/KEPT.BK", "kept");
  set_current_dir((root + "/conf").c_str());
  EXPECT_EQ(read_all("KEPT.BK"), "kept");
  EXPECT_EQ(dos_replace("NEW.BK", "y", 1), 0);
  EXPECT_EQ(get("conf/NEW.BK"), "y");
  // The directory does not exist, and there must be no falling back to the process's own: reads
  // find nothing and a replace fails, without a critical error.
  set_current_dir((root + "/gone").c_str());
  EXPECT_EQ(read_all("KEPT.BK"), "<none>");
  EXPECT_EQ(dos_replace("NEW.BK", "z", 1), -1);
  EXPECT_EQ(critical_error(), 0);
}

TEST_F(HostFiles, NewFilesAreUpperCaseAndExistingNamesKeepTheirCase) {
  put("data/old.dat", "old");
  int h = dos_open("A:\\data\\new.dat", DOS_WRITE);
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos_write(h, "new", 3), 3);
  EXPECT_EQ(dos_close(h), 0);
  EXPECT_EQ(dos_replace("A:\\DATA\\OLD.DAT", "OLD!", 4), 0);
  EXPECT_EQ(dos_replace("A:\\DATA\\Third.dat", "3", 1), 0);
  // The order is that of byte values, upper case before lower. "new.dat" and "Third.dat" were
  // created in upper case, while "old.dat" was found without regard to case and kept its name.
  EXPECT_EQ(host_names("data"), (std::vector<std::string>{"NEW.DAT", "THIRD.DAT", "old.dat"}));
  EXPECT_EQ(get("data/old.dat"), "OLD!");
  // Names that no listing could show are not created.
  EXPECT_LT(dos_open("A:\\DATA\\LONGNAME1.DAT", DOS_WRITE), 0);
  EXPECT_NE(dos_replace("A:\\DATA\\A B.DAT", "x", 1), 0);
  EXPECT_EQ(critical_error(), 0);
}

TEST_F(HostFiles, ReplaceKeepsTheModeAndLeavesNoTemporaryFile) {
  put("D/X.DAT", "before");
  // A replace that writes a new file and renames it would bring that file's own mode, so the old
  // mode has to be carried over. 0640 differs from the common default of 0644, which makes a loss
  // visible.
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
  // The path has no directory part to put a temporary file in, so the current directory has to
  // serve. The name keeps its lower case because this is a host path, not a DOS one.
  EXPECT_EQ(host_replace_file("out.csv", "first", 5), 0);
  EXPECT_EQ(host_replace_file("out.csv", "second", 6), 0);
  EXPECT_EQ(get("D/out.csv"), "second");
  EXPECT_EQ(host_names("D"), (std::vector<std::string>{"KEEP.TXT", "out.csv"}));
}

TEST_F(HostFiles, ReplaceThroughALinkWritesTheFileItNames) {
  put("SHARED/REAL.DAT", "before");
  put("D/KEEP.TXT", "");
  // The target is relative to the link's own directory D, not to the current directory, so the
  // replace has to resolve it from there.
  ASSERT_EQ(symlink("../SHARED/REAL.DAT", (root + "/D/LINK.DAT").c_str()), 0);
  EXPECT_TRUE(dos_exists("A:\\D\\LINK.DAT"));
  EXPECT_EQ(dos_replace("A:\\D\\LINK.DAT", "after", 5), 0);
  // Renaming a new file over LINK.DAT would turn the link into a plain file and leave REAL.DAT
  // with its old text. Both are checked, and so is that neither directory keeps a temporary file.
  EXPECT_TRUE(fs::is_symlink(root + "/D/LINK.DAT"));
  EXPECT_EQ(get("SHARED/REAL.DAT"), "after");
  EXPECT_EQ(host_names("SHARED"), std::vector<std::string>{"REAL.DAT"});
  EXPECT_EQ(host_names("D"), (std::vector<std::string>{"KEEP.TXT", "LINK.DAT"}));
}

TEST_F(HostFiles, FailedReplaceKeepsTheOldFile) {
  // err is the failure to inject, result what dos_replace returns, and code the critical error. A
  // full disk or quota has its own result and no critical error; the refusals to write share code
  // 1, and EIO gives 3.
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
    // The first critical error stays until it is cleared, so without this a row would see the code
    // of an earlier one.
    clear_critical_error();
    inject_file_error(c.err);
    EXPECT_EQ(dos_replace("A:\\D\\X.DAT", "new data", 8), c.result) << c.err;
    EXPECT_EQ(critical_error(), c.code) << c.err;
    // The old contents must survive whatever the error, and the unfinished new file must be gone.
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
    // Cleared before every call, so each one has to raise the error itself and none passes on the
    // code left by the call before.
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
  // The letter may be in either case, and the host directory comes back exactly as it was mapped.
  EXPECT_STREQ(drive_dir('a'), root.c_str());
  // Mapping to null takes the drive out of the map again.
  map_drive('C', nullptr);
  EXPECT_FALSE(drive_mapped('C'));
}

TEST_F(HostFiles, OnlyTheFirstCriticalErrorIsKept) {
  // The open for writing takes the injected error and sets code 1. The open on unmapped B: would
  // set 2, but the code already held stays.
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
  // Injected after the open, so the failure falls on the write and not on creating the file.
  inject_file_error(EIO);
  EXPECT_EQ(dos_write(h, "abc", 3), -1);
  EXPECT_EQ(critical_error(), 3);
  // A failed write leaves the handle open, and it must still close normally.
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
  // These fall outside 8.3 and are never listed: LONGNAME12 (ten characters), two.dots.dat (two
  // dots), .hidden.dat (nothing before the dot) and X.DATA (four letters in the extension).
  // "a2.dat" and "A2.DAT" become the same DOS name and must appear once.
  const char* files[] = {"A10.DAT",        "a2.dat",       "A2.DAT",      "radio.Dat", "NOTES.TXT",
                         "LONGNAME12.DAT", "two.dots.dat", ".hidden.dat", "X.DATA",    "NOEXT"};
  for (const char* f : files) put(std::string("D/") + f, "f");
  fs::create_directories(root + "/D/SUB.DAT");  // a directory is no file
  // DANGLING.DAT would fit 8.3, but the link leads nowhere, so there is no file to list.
  symlink("/nonexistent", (root + "/D/DANGLING.DAT").c_str());
  int count = 0;
  EXPECT_EQ(find("A:\\D", "*.DAT", &count), (std::vector<std::string>{"A10.DAT", "A2.DAT", "RADIO.DAT"}));
  EXPECT_EQ(count, 3);
  // "?" stands for one character, so A2 matches and A10 does not.
  EXPECT_EQ(find("A:\\D", "A?.*"), (std::vector<std::string>{"A2.DAT"}));
  EXPECT_EQ(find("A:\\D", "*.*"),
            (std::vector<std::string>{"A10.DAT", "A2.DAT", "NOEXT", "NOTES.TXT", "RADIO.DAT"}));
  // A pattern without a dot matches names without an extension, unlike "*.*", which also takes in
  // NOEXT.
  EXPECT_EQ(find("A:\\D", "*"), (std::vector<std::string>{"NOEXT"}));
  EXPECT_EQ(find("a:\\d\\", "r*.dat"), (std::vector<std::string>{"RADIO.DAT"}));
  // A directory that is missing gives -1, not a count of 0, and is no critical error.
  EXPECT_EQ(dos_find(
                "A:\\NOPE", "*.DAT", [](const char*, void*) {}, nullptr),
            -1);
  EXPECT_EQ(critical_error(), 0);
}

TEST_F(HostFiles, FreeSpaceOfTheMappedDirectory) {
  EXPECT_GT(dos_free_space("A:"), 0);
  EXPECT_GT(dos_free_space("A:\\VRC38T\\DATA\\X.DAT"), 0);  // any path on the drive
  // A full disk is a valid answer of 0 bytes, distinct from the -1 of a drive that is not ready.
  // Injecting 0 then goes back to the real figure.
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
  // The file has 100 bytes: the first read gets 60, the second the remaining 40, and 0 marks the
  // end.
  EXPECT_EQ(dos_read(h, buf, 60), 60);
  EXPECT_EQ(dos_read(h, buf, 60), 40);
  EXPECT_EQ(dos_read(h, buf, 60), 0);
  EXPECT_EQ(dos_close(h), 0);
  // A closed handle is refused by both close and read.
  EXPECT_EQ(dos_close(h), -1);
  EXPECT_EQ(dos_read(h, buf, 1), -1);
  EXPECT_LT(dos_open("A:\\", DOS_READ), 0);  // a directory
  std::vector<int> open;
  // The number of handles is limited. The test does not fix the limit but requires 5 to 39 to be
  // open at once, and the loop stops at the first refusal.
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

// A directory beside the drive's, for links that leave the drive.
struct Outside {
  std::string path;
  // path stays empty if the directory cannot be made; the test that uses it asserts on that first.
  Outside() {
    char tmpl[] = "/tmp/vrc38t-outside-XXXXXX";
    if (mkdtemp(tmpl)) path = tmpl;
  }
  ~Outside() { fs::remove_all(path); }
};

// The kind of what is at path (not following a link), and its device numbers.
std::string kind(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return "none";
  if (S_ISLNK(st.st_mode)) return "link";
  if (S_ISFIFO(st.st_mode)) return "fifo";
  if (S_ISCHR(st.st_mode))
    return "char " + std::to_string(major(st.st_rdev)) + "," + std::to_string(minor(st.st_rdev));
  if (S_ISDIR(st.st_mode)) return "dir";
  return S_ISREG(st.st_mode) ? "file" : "other";
}

// A FIFO, a device node and a directory are no files: opening one never waits, and a write
// neither goes into it nor replaces it, also through a link.
TEST_F(HostFiles, OnlyPlainFilesAreOpenedAndReplaced) {
  harness::Fifo fifo(root + "/PIPE.DAT");
  // Without the privilege the node is missing; the rows that need it are skipped and the final
  // count expects one name less.
  bool device = harness::make_device_node(root + "/ZERO.DAT");
  if (!device) std::printf("no device node: the tests may not make one (CAP_MKNOD)\n");
  fs::create_directories(root + "/DIR.DAT");
  symlink("PIPE.DAT", (root + "/TOPIPE.DAT").c_str());
  symlink("ZERO.DAT", (root + "/TOZERO.DAT").c_str());
  symlink("DIR.DAT", (root + "/TODIR.DAT").c_str());
  symlink("NOTHING.DAT", (root + "/DANGLE.DAT").c_str());
  const struct {
    const char* name;
    bool needs_device;
  } cases[] = {{"PIPE.DAT", false},  {"ZERO.DAT", true},   {"DIR.DAT", false},   {"TOPIPE.DAT", false},
               {"TOZERO.DAT", true}, {"TODIR.DAT", false}, {"DANGLE.DAT", false}};
  for (const auto& c : cases) {
    if (c.needs_device && !device) continue;
    SCOPED_TRACE(c.name);
    std::string dos = std::string("A:\\") + c.name, host = root + "/" + c.name;
    std::string before = kind(host);
    // The link texts are relative to root, so joining them to root gives the target. Its kind is
    // noted too, because a write through a link could spoil the target and leave the link as it
    // was.
    std::string target = fs::is_symlink(host) ? kind(fs::canonical(root) / fs::read_symlink(host)) : before;
    clear_critical_error();
    EXPECT_LT(dos_open(dos.c_str(), DOS_READ), 0);
    // DANGLE.DAT has a valid name and no target; opening it for writing must not create
    // NOTHING.DAT.
    EXPECT_LT(dos_open(dos.c_str(), DOS_WRITE), 0);
    EXPECT_EQ(dos_replace(dos.c_str(), "data", 4), -1);
    EXPECT_EQ(dos_delete(dos.c_str()), -1);
    EXPECT_FALSE(dos_exists(dos.c_str()));
    EXPECT_EQ(critical_error(), 0);
    EXPECT_EQ(kind(host), before);
    if (fs::is_symlink(host)) {
      EXPECT_EQ(kind(fs::canonical(root) / fs::read_symlink(host)), target);
    }
  }
  // The command line's replace of a host path keeps to the same rule.
  for (const char* name : {"PIPE.DAT", "TOPIPE.DAT", "DANGLE.DAT"}) {
    EXPECT_EQ(host_replace_file((root + "/" + name).c_str(), "data", 4), -1) << name;
    EXPECT_EQ(errno, EINVAL) << name;
  }
  EXPECT_EQ(kind(root + "/PIPE.DAT"), "fifo");
  EXPECT_FALSE(fifo.waited());
  // PIPE, DIR and the four links make six, ZERO.DAT the seventh. A temporary file or a created
  // link target would raise the count.
  EXPECT_EQ(host_names("").size(), device ? 7u : 6u);  // nothing was added
}

// A write follows links that stay on the drive, and refuses one whose real path leaves it: a
// link to a file elsewhere, or a path through a linked directory.
TEST_F(HostFiles, WritesNeverLeaveTheDriveThroughALink) {
  Outside out;
  ASSERT_FALSE(out.path.empty());
  std::ofstream(out.path + "/notes") << "my notes";
  fs::create_directories(root + "/D");
  ASSERT_EQ(symlink((out.path + "/notes").c_str(), (root + "/D/VICTIM.DAT").c_str()), 0);
  ASSERT_EQ(symlink(out.path.c_str(), (root + "/D/OUT").c_str()), 0);
  put("D/SUB/INSIDE.DAT", "inside");
  ASSERT_EQ(symlink("SUB", (root + "/D/IN").c_str()), 0);
  ASSERT_EQ(symlink("../D/SUB/INSIDE.DAT", (root + "/D/LINKIN.DAT").c_str()), 0);
  std::ofstream(out.path + "/THERE.DAT") << "there";

  // Three ways out: a link to a file outside, a new name in a linked directory, and an existing
  // file in it. In the last two the final name is no link itself, so the directory's real path has
  // to be checked.
  for (const char* dos : {"A:\\D\\VICTIM.DAT", "A:\\D\\OUT\\NEW.DAT", "A:\\D\\OUT\\THERE.DAT"}) {
    SCOPED_TRACE(dos);
    clear_critical_error();
    EXPECT_EQ(dos_replace(dos, "saved", 5), -1);
    EXPECT_LT(dos_open(dos, DOS_WRITE), 0);
    EXPECT_EQ(critical_error(), 0);
  }
  // Deleting changes the outside directory just as a write does, so it is refused as well.
  EXPECT_EQ(dos_delete("A:\\D\\OUT\\THERE.DAT"), -1);
  EXPECT_EQ(critical_error(), 0);
  EXPECT_EQ(harness::read_host_file(out.path + "/notes"), "my notes");
  EXPECT_EQ(harness::read_host_file(out.path + "/THERE.DAT"), "there");
  EXPECT_FALSE(fs::exists(out.path + "/NEW.DAT"));
  EXPECT_TRUE(fs::is_symlink(root + "/D/VICTIM.DAT"));
  // Reading through them is not writing: it still works.
  EXPECT_EQ(read_all("A:\\D\\OUT\\THERE.DAT"), "there");

  // Inside the drive: through a linked directory and a link to a file.
  EXPECT_EQ(dos_replace("A:\\D\\IN\\INSIDE.DAT", "one", 3), 0);
  EXPECT_EQ(get("D/SUB/INSIDE.DAT"), "one");
  EXPECT_EQ(dos_replace("A:\\D\\IN\\NEW.DAT", "new", 3), 0);
  EXPECT_EQ(get("D/SUB/NEW.DAT"), "new");
  EXPECT_EQ(dos_replace("A:\\D\\LINKIN.DAT", "two", 3), 0);
  EXPECT_EQ(get("D/SUB/INSIDE.DAT"), "two");
  EXPECT_TRUE(fs::is_symlink(root + "/D/LINKIN.DAT"));
  EXPECT_EQ(dos_delete("A:\\D\\IN\\NEW.DAT"), 0);
  EXPECT_FALSE(fs::exists(root + "/D/SUB/NEW.DAT"));
  // A drive whose own directory is a link: its files are inside it.
  ASSERT_EQ(symlink((root + "/D/SUB").c_str(), (out.path + "/drive").c_str()), 0);
  // The mapped path is itself a link, so the drive's directory must be resolved before comparing;
  // otherwise the real path of each file would seem to lie outside.
  map_drive('E', (out.path + "/drive").c_str());
  EXPECT_EQ(dos_replace("E:\\INSIDE.DAT", "three", 5), 0);
  EXPECT_EQ(get("D/SUB/INSIDE.DAT"), "three");
}

// A file without write permission (as DOS marks one read-only; it binds root too) is neither
// replaced nor deleted, and keeps its mode; no critical error, the callers decide what to say.
TEST_F(HostFiles, ReadOnlyFilesAreNeitherReplacedNorDeleted) {
  // The last mode takes away even the owner's right to read, so the refusal cannot depend on
  // opening the old file first.
  for (mode_t mode : {0444, 0400, 0000}) {
    SCOPED_TRACE(mode);
    put("D/RO.DAT", "keep me");
    chmod((root + "/D/RO.DAT").c_str(), mode);
    clear_critical_error();
    // A read-only file has a result of its own, so a caller can tell it from the -1 of other
    // failures.
    EXPECT_EQ(dos_replace("A:\\D\\RO.DAT", "new", 3), DOS_READ_ONLY);
    EXPECT_LT(dos_open("A:\\D\\RO.DAT", DOS_WRITE), 0);
    EXPECT_EQ(dos_delete("A:\\D\\RO.DAT"), -1);
    EXPECT_EQ(critical_error(), 0);
    EXPECT_EQ(host_replace_file((root + "/D/RO.DAT").c_str(), "new", 3), -1);
    EXPECT_EQ(errno, EACCES);
    // Mode 0000 could not be read back by an ordinary user. Adding the owner's read bit changes
    // 0000 to 0400 and leaves 0444 and 0400 as they are, so a mode altered by the calls still
    // shows below.
    chmod((root + "/D/RO.DAT").c_str(), mode | 0400);  // to look at it
    EXPECT_EQ(get("D/RO.DAT"), "keep me");
    struct stat st;
    ASSERT_EQ(stat((root + "/D/RO.DAT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode | 0400);
    EXPECT_EQ(host_names("D"), std::vector<std::string>{"RO.DAT"});
    // The next round's put could not open a read-only file for writing, so it is removed first.
    fs::remove(root + "/D/RO.DAT");
  }
}

// A process that ended between writing its temporary file and renaming it left the file behind:
// the next replace in that directory removes it. Those of live processes, and other directories,
// are left alone.
TEST_F(HostFiles, TemporaryFilesOfEndedProcessesGoAtTheNextReplaceThere) {
  // Gives a process number that belongs to no running process: the child exits at once and waitpid
  // collects it, without which it would linger as a zombie. _exit skips the test program's own
  // cleanup in the child.
  pid_t ended = fork();
  if (ended == 0) _exit(0);
  waitpid(ended, nullptr, 0);
  std::string stale = ".vrc38t-" + std::to_string(ended) + "-0.tmp";
  // The parent is alive and is not this process, so its file stands for one that another program
  // is still writing.
  std::string live = ".vrc38t-" + std::to_string(getppid()) + "-3.tmp";
  put("D/" + stale, "half");
  put("D/" + live, "busy");
  // Has the prefix and the ending but no process number, so it must be taken for the user's own
  // file.
  put("D/.vrc38t-notes.tmp", "mine");
  put("D/.vrc38t-new-" + std::to_string(ended) + "-1.tmp", "half");  // of a backup
  put("E/" + stale, "half");
  EXPECT_EQ(dos_replace("A:\\D\\X.DAT", "x", 1), 0);
  // Both files of the ended process are gone, the plain one and the "new-" one. Digits sort before
  // letters, which puts the live file ahead of "notes".
  EXPECT_EQ(host_names("D"), (std::vector<std::string>{live, ".vrc38t-notes.tmp", "X.DAT"}));
  EXPECT_EQ(host_names("E"), std::vector<std::string>{stale});
}

}  // namespace
