// SPDX-License-Identifier: GPL-3.0-or-later
// Data files: names and paths, load, save and delete with their results and messages.
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "files/data_file.hpp"
#include "files/files_fixture.hpp"
#include "host/files.hpp"
#include "screen/keys.hpp"

using namespace harness;

namespace {

TEST(DataFileNames, FullPathPutsOneBackslashUnlessTheDirectoryIsADriveRoot) {
  struct Case {
    const char* dir;
    const char* name;
    const char* path;
  } cases[] = {
      {"A:\\", "RADIO1.DAT", "A:\\RADIO1.DAT"},
      {"A:\\VRC38T\\DATA", "RADIO1.DAT", "A:\\VRC38T\\DATA\\RADIO1.DAT"},
      {"A:\\VRC38T", "VRC38T.HLP", "A:\\VRC38T\\VRC38T.HLP"},
      {"A:\\X", "Y.DAT", "A:\\X\\Y.DAT"},
  };
  for (const Case& c : cases) {
    char out[64];
    full_path(out, sizeof out, c.dir, c.name);
    EXPECT_STREQ(out, c.path);
  }
  // Room for seven characters and the terminator, which is just what "A:\\VRC3" needs.
  char small[8];
  full_path(small, sizeof small, "A:\\VRC38T\\DATA", "X.DAT");  // cut, never overrun
  EXPECT_STREQ(small, "A:\\VRC3");
}

TEST(DataFileNames, StripAndAddExtension) {
  // The name ends at its first dot if that is among the first nine characters, otherwise after
  // nine. "A.B.C" therefore gives "A", and an empty name stays empty but still gets the extension.
  struct Case {
    const char* name;
    const char* stripped;
    const char* added;
  } cases[] = {
      {"RADIO1.DAT", "RADIO1", "RADIO1.DAT"},
      {"ABCDEFGHIJKL", "ABCDEFGHI", "ABCDEFGHI.DAT"},  // no '.' in the first nine: cut to nine
      {"ABCDEFGH.DAT", "ABCDEFGH", "ABCDEFGH.DAT"},
      {"ABCDEFGHI.DAT", "ABCDEFGHI", "ABCDEFGHI.DAT"},
      {"A.B.C", "A", "A.DAT"},
      {"NOEXT", "NOEXT", "NOEXT.DAT"},
      {"", "", ".DAT"},
  };
  for (const Case& c : cases) {
    char name[15] = {};
    std::strcpy(name, c.name);
    strip_extension(name);
    EXPECT_STREQ(name, c.stripped) << c.name;
    add_extension(name, sizeof name);
    EXPECT_STREQ(name, c.added) << c.name;
  }
  // Nine characters and the terminator leave room for two more, so the extension stops after ".D".
  char tight[12] = "ABCDEFGHI";
  add_extension(tight, sizeof tight);  // as far as it fits
  EXPECT_STREQ(tight, "ABCDEFGHI.D");
}

struct DataFile : FilesFixture {
  int result = -1;
  void run(int (*op)()) {
    start([this, op] { result = op(); });
  }
  // RADIO1.DAT in the data path, other edit data, the working file name, Ok given.
  void ready(const char* work_name) {
    put("RADIO1.DAT", data_file(1));
    fill_edit(2);
    std::strcpy(g.files.work_name, work_name);
    g.screen.command = CMD_ENTER;
  }
  // After a failure: reported and cleared, RADIO1.DAT and the current name as they were.
  void expect_kept() {
    EXPECT_EQ(critical_error(), 0);
    EXPECT_EQ(get("RADIO1.DAT"), data_file(1));
    EXPECT_STREQ(g.frame.data_file, "VRC38T.DAT");
  }
};

TEST_F(DataFile, BaseNameIsTheCurrentNameUpToItsDot) {
  struct Case {
    const char* current;
    const char* base;
  } cases[] = {{"VRC38T.DAT", "VRC38T"},
               {"RADIO1.DAT", "RADIO1"},
               {"NODOT", "NODOT"},
               {"ABCDEFGHIJKLMN", "ABCDEFGHIJKL"}};
  for (const Case& c : cases) {
    // The filler makes a missing terminator visible: without one the x characters would follow the
    // copied name.
    std::memset(g.files.work_name, 'x', sizeof g.files.work_name);
    std::strcpy(g.frame.data_file, c.current);
    base_name();
    EXPECT_STREQ(g.files.work_name, c.base);
  }
}

TEST_F(DataFile, SaveWritesTheHeaderAndThePackedImage) {
  fill_edit(3);
  std::strcpy(g.files.work_name, "RADIO1.DAT");
  run(save_data_file);
  ASSERT_TRUE(finished());
  EXPECT_EQ(result, 0);
  std::string f = get("RADIO1.DAT");
  // The header takes 6 + 4 + 5 + 35 = 50 bytes and the image the other 1024.
  ASSERT_EQ(f.size(), 1074u);
  EXPECT_EQ(f.substr(0, 6), "VRC38T");
  EXPECT_EQ(f.substr(6, 4), std::string(4, '\xFF'));
  EXPECT_EQ(f.substr(10, 5), "V0100");
  EXPECT_EQ(f.substr(15, 35), std::string(35, '\xFF'));
  EXPECT_EQ(f, data_file(3));
  // A save also brings the packed image up to date with the edit data.
  EXPECT_EQ(std::memcmp(g.model.image, g.model.edit, IMAGE_SIZE), 0);  // packed
  EXPECT_STREQ(g.frame.data_file, "RADIO1.DAT");
  EXPECT_EQ(g.screen.command, CMD_ESC);
}

TEST_F(DataFile, SaveFailuresKeepTheOldFileAndTheCurrentName) {
  struct Case {
    const char* what;
    int err;           // injected
    const char* path;  // data path
    const char* message;
    int result;
  } cases[] = {
      {"write-protected", EROFS, "A:\\VRC38T\\DATA", "Write Protect. Press any key.", 1},
      {"permission", EACCES, "A:\\VRC38T\\DATA", "Write Protect. Press any key.", 1},
      {"disk full", ENOSPC, "A:\\VRC38T\\DATA", "Disk Full. Press any key.", 1},
      {"I/O error", EIO, "A:\\VRC38T\\DATA", "Disk not inserted. Press any key.", 1},
      {"unmapped drive", 0, "C:\\", "Disk not inserted. Press any key.", 1},
      {"no such directory", 0, "A:\\GONE", nullptr, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ready("RADIO1.DAT");
    std::strcpy(g.frame.data_path, c.path);
    inject_file_error(c.err);
    run(save_data_file);
    if (c.message) {
      ASSERT_FALSE(finished());
      EXPECT_TRUE(shows(c.message)) << screen();
      key(KEY_ENTER);
    }
    ASSERT_TRUE(finished());
    EXPECT_EQ(result, c.result);
    expect_kept();
    EXPECT_NE(g.screen.command, CMD_ESC);
    TearDown();
  }
}

TEST_F(DataFile, LoadAcceptsOnlyWholeDataFiles) {
  std::string good = data_file(5);
  // What counts is the magic, in its exact case, and a length of at least 1074 bytes. Version,
  // filler and extra bytes at the end are not looked at, while 1073 bytes are one too few.
  struct Case {
    const char* what;
    std::string bytes;
    int result;
    bool message;  // "This file is other data file."
  } cases[] = {
      {"a data file", good, 0, false},
      {"another version", data_file(5, "V9999"), 0, false},
      {"filler not 0xFF", std::string(good).replace(6, 4, "abcd").replace(20, 3, "xyz"), 0, false},
      {"something after the image", good + "tail", 0, false},
      {"foreign", std::string(good).replace(0, 6, "OTHER!"), 2, true},
      {"lower-case magic", std::string(good).replace(0, 6, "vrc38t"), 2, true},
      {"cut short", good.substr(0, 1073), 2, true},
      {"header only", good.substr(0, 50), 2, true},
      {"too short for the magic", "VRC", 2, true},
      {"empty", "", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    fill_edit(9);
    // Image and edit data start out equal, so the comparison after a refused load shows that
    // neither was touched.
    std::memcpy(g.model.image, g.model.edit, IMAGE_SIZE);
    put("RADIO1.DAT", c.bytes);
    std::strcpy(g.files.work_name, "RADIO1.DAT");
    run(load_data_file);
    if (c.message) {
      ASSERT_FALSE(finished());
      EXPECT_TRUE(shows("This file is other data file.")) << screen();
      EXPECT_TRUE(shows("Press any key.")) << screen();
      key(KEY_ENTER);
    }
    ASSERT_TRUE(finished());
    EXPECT_EQ(result, c.result);
    if (c.result == 0) {
      EXPECT_TRUE(edit_is(5));
      EXPECT_EQ(g.model.new_data, 1);
      EXPECT_STREQ(g.frame.data_file, "RADIO1.DAT");
      EXPECT_EQ(g.screen.command, CMD_ESC);
    } else {
      EXPECT_TRUE(edit_is(9));
      for (int i = 0; i < IMAGE_SIZE; i++) ASSERT_EQ(g.model.image[i], g.model.edit[i]);
      EXPECT_EQ(g.model.new_data, 0);
      EXPECT_STREQ(g.frame.data_file, "VRC38T.DAT");
    }
    TearDown();
  }
}

TEST_F(DataFile, LoadOfAMissingFileOrDriveLeavesTheData) {
  fill_edit(9);
  std::strcpy(g.files.work_name, "NONE.DAT");
  run(load_data_file);
  ASSERT_TRUE(finished());  // no message: the list offers only files that are there
  EXPECT_EQ(result, 2);
  // The same name on a drive that is not there: now there is a message and the result is 1 instead
  // of 2.
  std::strcpy(g.frame.data_path, "C:\\");
  run(load_data_file);
  EXPECT_TRUE(shows("Disk not inserted. Press any key.")) << screen();
  key(KEY_ENTER);
  ASSERT_TRUE(finished());
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(edit_is(9));
  EXPECT_STREQ(g.frame.data_file, "VRC38T.DAT");
}

TEST_F(DataFile, Delete) {
  put("RADIO1.DAT", data_file(1));
  std::strcpy(g.files.work_name, "RADIO1.DAT");
  // The injected error is used up by the first delete, so the second one, started without any
  // other change, succeeds.
  inject_file_error(EROFS);
  run(delete_data_file);
  EXPECT_TRUE(shows("Write Protect. Press any key.")) << screen();
  key(KEY_ENTER);
  ASSERT_TRUE(finished());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(critical_error(), 0);
  EXPECT_EQ(get("RADIO1.DAT"), data_file(1));
  run(delete_data_file);
  ASSERT_TRUE(finished());
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(host_file_exists(data_dir + "/RADIO1.DAT"));
  run(delete_data_file);  // gone already: no message
  ASSERT_TRUE(finished());
  EXPECT_EQ(result, 1);
}

// A read-only file is kept: a save after the over-write warning says so (it would otherwise pass
// for done), a delete fails without a message.
TEST_F(DataFile, AReadOnlyFileIsNeitherReplacedByASaveNorDeleted) {
  put("RADIO1.DAT", data_file(1));
  std::string path = data_dir + "/RADIO1.DAT";
  chmod(path.c_str(), 0444);
  fill_edit(2);
  std::strcpy(g.files.work_name, "RADIO1.DAT");
  g.screen.command = CMD_ENTER;
  run(save_data_file);
  ASSERT_FALSE(finished());
  EXPECT_TRUE(shows("Write Protect. Press any key.")) << screen();
  key(KEY_ENTER);
  ASSERT_TRUE(finished());
  EXPECT_EQ(result, 1);
  EXPECT_NE(g.screen.command, CMD_ESC);
  EXPECT_STREQ(g.frame.data_file, "VRC38T.DAT");
  run(delete_data_file);
  ASSERT_TRUE(finished());  // no message
  EXPECT_EQ(result, 1);
  EXPECT_EQ(get("RADIO1.DAT"), data_file(1));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_EQ(critical_error(), 0);
}

#ifndef _WIN32
// POSIX nodes, links and modes (Windows has none of them in a drive's directory).
// On a read-only medium (a write-protected stick, a disk mounted read-only) a delete and a save
// give the write-protect error and the file stays. On a writable disk a file the user may not
// write is refused without a word, as a read-only file is.
TEST_F(DataFile, OnAReadOnlyMediumDeleteAndSaveSayWriteProtect) {
  struct Case {
    const char* what;
    int (*op)();
    const char* name;
  } cases[] = {
      {"delete", delete_data_file, "RADIO1.DAT"},
      {"save over the file", save_data_file, "RADIO1.DAT"},
      {"save as a new file", save_data_file, "NEW.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ready(c.name);
    int error = start_on_read_only_medium(data_dir, [this, op = c.op] { result = op(); });
    if (error != 0) GTEST_SKIP() << "no read-only mount can be made here: " << std::strerror(error);
    ASSERT_FALSE(finished());
    EXPECT_TRUE(shows("Write Protect. Press any key.")) << screen();
    key(KEY_ENTER);
    ASSERT_TRUE(finished());
    EXPECT_EQ(result, 1);
    expect_kept();
    EXPECT_FALSE(host_file_exists(data_dir + "/NEW.DAT"));
    TearDown();
  }

  if (geteuid() != 0) return;  // another user's file needs root to make
  SetUp();
  ready("RADIO1.DAT");
  start_as_ordinary_user([this] { result = delete_data_file(); });
  ASSERT_TRUE(finished()) << screen();  // no message
  EXPECT_EQ(result, 1);
  expect_kept();
}

// A FIFO or a device under a data file's name, or a name linked to one: a load returns at once
// and reads nothing, a save cannot create the file (result 2, no message), and the node stays.
TEST_F(DataFile, AFifoOrADeviceIsNeitherLoadedNorReplaced) {
  for (const OddNode& c : odd_nodes) {
    SCOPED_TRACE(c.what);
    SetUp();
    std::unique_ptr<Fifo> fifo;
    std::string node = make_odd_node(c, data_dir + "/RADIO1.DAT", fifo);
    // An empty name means that the node could not be made here, so the case is passed over.
    if (node.empty()) continue;
    fill_edit(9);
    std::strcpy(g.files.work_name, "RADIO1.DAT");
    run(load_data_file);
    ASSERT_TRUE(finished());
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(edit_is(9));
    run(save_data_file);
    ASSERT_TRUE(finished());
    EXPECT_EQ(result, 2);
    if (fifo) {
      // Opening a FIFO normally blocks until its other end is opened, which would hang the program
      // on such a name.
      EXPECT_FALSE(fifo->waited());
    }
    struct stat st;
    // lstat does not follow links, so this looks at the node itself and shows that no regular file
    // has taken its place.
    ASSERT_EQ(lstat(node.c_str(), &st), 0);
    EXPECT_TRUE(c.device ? S_ISCHR(st.st_mode) : S_ISFIFO(st.st_mode));
    EXPECT_STREQ(g.frame.data_file, "VRC38T.DAT");
    TearDown();
  }
}

// A data file name that links out of the drive, as a shared stick may hold one: a save cannot
// create it (result 2), and the file it names stays as it was. Reading it is still allowed.
TEST_F(DataFile, ASaveNeverLeavesTheDriveThroughALink) {
  std::string outside = drive_path('A') + "-notes";
  write_host_file(outside, "my notes");
  ASSERT_EQ(symlink(outside.c_str(), (data_dir + "/VICTIM.DAT").c_str()), 0);
  std::strcpy(g.files.work_name, "VICTIM.DAT");
  run(save_data_file);
  ASSERT_TRUE(finished());
  EXPECT_EQ(result, 2);
  EXPECT_EQ(read_host_file(outside), "my notes");
  EXPECT_TRUE(std::filesystem::is_symlink(data_dir + "/VICTIM.DAT"));
  std::filesystem::remove(outside);
}
#endif

#ifndef _WIN32
// A file the directory list offers but the user may not read says so, as a file that is no data
// file, instead of loading nothing without a word.
TEST_F(DataFile, AListedFileTheUserMayNotReadSaysSo) {
  put("RADIO1.DAT", data_file(1));
  chmod((data_dir + "/RADIO1.DAT").c_str(), 0);
  fill_edit(9);
  std::strcpy(g.files.work_name, "RADIO1.DAT");
  start_as_ordinary_user([this] { result = load_data_file(); });
  ASSERT_FALSE(finished());
  EXPECT_TRUE(shows("This file is other data file.")) << screen();
  key(KEY_ENTER);
  ASSERT_TRUE(finished());
  EXPECT_EQ(result, 2);
  EXPECT_TRUE(edit_is(9));
  EXPECT_STREQ(g.frame.data_file, "VRC38T.DAT");
}
#endif

}  // namespace
