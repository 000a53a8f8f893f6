// SPDX-License-Identifier: GPL-3.0-or-later
// The drive-and-path check and the free-space check, with their messages.
#include <cerrno>
#include <cstring>
#include <string>

#include "files/file_dialogs.hpp"
#include "files/files_fixture.hpp"
#include "host/files.hpp"
#include "screen/keys.hpp"
#include "support/headless.hpp"

using namespace harness;

namespace {

// Runs drive_path_check() and free_space_check() through start() and reads both the returned value
// and the message box. A failed check does not return until a key answers its box, so the tests
// look at the screen first, press Enter, and only then read the result.
struct DiskChecks : FilesFixture {};

// Results: 0 is found, 1 a good path without the named file, -1 no valid drive letter, -2 no such
// drive, -3 a path that is not a directory or a drive without a disk. Only the negative ones show
// a message.
TEST_F(DiskChecks, DrivePathCheckNormalisesAndReports) {
  struct Case {
    const char* typed;
    const char* name;
    uint16_t equipment;  // 0: the harness's one diskette
    int result;
    // The text is rewritten in place, even when the check then fails: "A:X" becomes "A:\X" and
    // still gives -3. A backslash is added after the colon, a trailing one is dropped except at
    // the root, text from the blanks on is cut, and letter case is kept.
    const char* stored;   // the text after the check
    const char* message;  // nullptr: none
  } cases[] = {
      {"A:", "", 0, 0, "A:\\", nullptr},
      {"A:\\", "", 0, 0, "A:\\", nullptr},
      {"A:VRC38T", "", 0, 0, "A:\\VRC38T", nullptr},
      {"A:X", "", 0, -3, "A:\\X", "Drive or Path not found."},
      {"A:VRC38T\\", "", 0, 0, "A:\\VRC38T", nullptr},
      {"A:\\VRC38T\\DATA\\", "", 0, 0, "A:\\VRC38T\\DATA", nullptr},
      {"A:\\VRC38T\\DATA  more", "", 0, 0, "A:\\VRC38T\\DATA", nullptr},
      {"a:\\vrc38t\\data", "", 0, 0, "a:\\vrc38t\\data", nullptr},
      {"A:\\VRC38T\\DATA", "RADIO1.DAT", 0, 0, "A:\\VRC38T\\DATA", nullptr},
      {"A:\\VRC38T\\DATA", "radio1.dat", 0, 0, "A:\\VRC38T\\DATA", nullptr},
      {"A:\\VRC38T\\DATA", "NEW.DAT", 0, 1, "A:\\VRC38T\\DATA", nullptr},
      {"VRC38T\\DATA", "", 0, -1, "VRC38T\\DATA", "Drive or Path not found."},
      {"", "", 0, -1, "", "Drive or Path not found."},
      {"1:\\", "", 0, -1, "1:\\", "Drive or Path not found."},
      {"B:", "", 0, -2, "B:\\", "Drive or Path not found."},
      {"B:\\", "", headless::equipment_word(false, 2, 2), -3, "B:\\", "Disk not inserted. Press any key."},
      {"A:\\NOPE", "", 0, -3, "A:\\NOPE", "Drive or Path not found."},
      {"A:\\VRC38T\\DATA\\RADIO1.DAT", "", 0, -3, "A:\\VRC38T\\DATA\\RADIO1.DAT", "Drive or Path not found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SetUp();
    put("RADIO1.DAT", data_file(1));
    // With this equipment word B: exists but holds no disk, so "B:\" gives -3 instead of -2; it
    // must follow SetUp(), which starts a fresh program.
    if (c.equipment) set_equipment(c.equipment);
    char path[30] = {};
    std::strcpy(path, c.typed);
    int result = 99;
    start([&] { result = drive_path_check(path, c.name); });
    if (c.message) {
      ASSERT_FALSE(finished());
      EXPECT_TRUE(shows(c.message)) << screen();
      if (c.result != -3 || c.equipment == 0) {  // the path error box names the path
        EXPECT_NE(row(14).find(std::string("[ ") + c.stored), std::string::npos) << screen();
      }
      key(KEY_ENTER);
    }
    ASSERT_TRUE(finished());
    EXPECT_EQ(result, c.result);
    EXPECT_STREQ(path, c.stored);
    EXPECT_EQ(critical_error(), 0);
    TearDown();
  }
}

TEST_F(DiskChecks, FreeSpace) {
  int result = 99;
  start([&] { result = free_space_check('A', 1050); });
  ASSERT_TRUE(finished());
  EXPECT_EQ(result, 0);
  inject_file_error(ENOSPC);
  start([&] { result = free_space_check('A', 1050); });
  EXPECT_TRUE(shows("Disk Full. Press any key.")) << screen();
  key(KEY_ENTER);
  ASSERT_TRUE(finished());
  EXPECT_EQ(result, -1);
  // Cleared before the next call, so that the -2 for C: comes from the missing disk and not from
  // the injected ENOSPC.
  inject_file_error(0);
  start([&] { result = free_space_check('C', 1050); });
  EXPECT_TRUE(shows("Disk not inserted. Press any key.")) << screen();
  key(KEY_ENTER);
  ASSERT_TRUE(finished());
  EXPECT_EQ(result, -2);
  EXPECT_EQ(critical_error(), 0);
}

}  // namespace
