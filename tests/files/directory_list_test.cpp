// SPDX-License-Identifier: GPL-3.0-or-later
// The directory window: reading, sorting, the 400-name limit and the moving keys.
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/file_dialogs.hpp"
#include "files/files_fixture.hpp"
#include "host/files.hpp"
#include "screen/keys.hpp"
#include "screen/layers.hpp"

using namespace harness;

namespace {

// Runs directory_list() through start(), feeds it keys, then checks the window, g.files and the
// returned value. The tests put their files before open(), and top() and sel() turn the screen
// back into list indexes, which needs the names of put_numbered(). The call gives -1 after Esc,
// -10 when there is no list to show and 0 when a Save As name is chosen.
struct DirectoryList : FilesFixture {
  int result = 99;
  // Zero-padded digits make byte order equal number order, so name i stands at list index i; top()
  // relies on this when it reads the "015" of F015.DAT as 15.
  void put_numbered(int count) {
    for (int i = 0; i < count; i++) {
      char name[16];
      std::snprintf(name, sizeof name, "F%03d.DAT", i);
      put(name, "x");
    }
  }
  // kind is captured by value because the call is still waiting for keys after open() has
  // returned.
  void open(int kind = KIND_LOAD) {
    start([this, kind] { result = directory_list(kind); });
  }
  // The first visible index and the selected index, as the window shows them.
  int top() { return std::atoi(text(60, 9, 3).c_str()); }
  // With F015.DAT on the first name row, 9, and the highlight on row 18, this gives 15 + 9 = 24;
  // -1 means that none of the ten rows is highlighted.
  int sel() {
    for (int line = 0; line < 10; line++)
      if (attr(59, 9 + line) == g.setup.attr[COLOUR_HIGHLIGHT]) return top() + line;
    return -1;
  }
};

// In byte order '1' comes before '2', so A10 precedes A2, and '_' (0x5F) follows the capitals;
// compared in lower case it would precede the letters.
TEST_F(DirectoryList, NamesInByteOrderInUpperCase) {
  put("A2.DAT", "x");
  put("a10.dat", "x");
  put("B.dat", "x");
  put("_X.DAT", "x");
  put("NOTES.TXT", "x");
  open();
  const char* order[] = {"A10.DAT", "A2.DAT", "B.DAT", "_X.DAT"};
  for (int i = 0; i < 4; i++)
    EXPECT_EQ(text(59, 9 + i, 12), (std::string(order[i]) + "            ").substr(0, 12)) << screen();
  EXPECT_EQ(g.files.dir_count, 4);
  // The frame and the status row.
  EXPECT_EQ(text(57, 6, 18), "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(text(57, 7, 18), "\xBA    Directory   \xBA");
  EXPECT_EQ(text(57, 8, 18), "\xC7\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xB6");
  EXPECT_EQ(text(57, 19, 18), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCF\xCD\xBC");
  EXPECT_NE(row(24).find("\x18,\x19,Space,F2:Move  Enter:Select  Alt:Abort  Esc:Main"), std::string::npos);
  // A name matched in another case is loaded through its host name.
  keys({KEY_DOWN, KEY_ENTER, KEY_ENTER});
  EXPECT_TRUE(shows("This file is other data file.")) << screen();  // it was found and read
  key(KEY_ENTER);
  key(KEY_ESC);
  ASSERT_TRUE(finished());
  EXPECT_EQ(result, -1);
}

TEST_F(DirectoryList, FourHundredOneFilesListTheFirstFourHundredTheDirectoryGives) {
  // Made from the last name down: where the directory gives its entries in the order they were
  // made, too, the first 400 are not the 400 smallest names.
  for (int i = 400; i >= 0; i--) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.DAT", i);
    put(name, "x");
  }
  // The order the host directory gives its entries, which the search keeps.
  std::vector<std::string> first;
  DIR* d = opendir(data_dir.c_str());
  ASSERT_NE(d, nullptr);
  while (dirent* e = readdir(d))
    if (e->d_name[0] != '.' && first.size() < 400) first.push_back(e->d_name);
  closedir(d);
  // Sorted only after the cut at 400: sorting first would always drop F400.DAT, while a directory
  // in creation order drops F000.DAT.
  std::sort(first.begin(), first.end());
  open();
  ASSERT_EQ(g.files.dir_count, 400);
  for (int i = 0; i < 400; i++) ASSERT_EQ(g.files.dir_names[i], first[size_t(i)]) << i;
  key(KEY_ESC);
  EXPECT_EQ(result, -1);
}

TEST_F(DirectoryList, NoListWithoutADataFile) {
  struct Case {
    const char* what;
    const char* path;
    const char* message;
  } cases[] = {
      {"no data file", "A:\\VRC38T\\DATA", "File not found. Press any key."},
      {"drive not ready", "C:\\", "Disk not inserted. Press any key."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The framework has already called SetUp() once; calling it again for each case gives a fresh
    // program and resets data_path, so the case's path must be copied in afterwards.
    SetUp();
    put("NOTES.TXT", "x");
    std::strcpy(g.frame.data_path, c.path);
    open();
    EXPECT_TRUE(shows(c.message)) << screen();
    EXPECT_FALSE(shows("Directory"));
    key(KEY_ENTER);
    ASSERT_TRUE(finished());
    EXPECT_EQ(result, -10);
    EXPECT_EQ(critical_error(), 0);
    for (int n = 0; n < LAYER_COUNT; n++) EXPECT_FALSE(layer_held(n)) << "layer " << n;
    TearDown();
  }
}

TEST_F(DirectoryList, MovingKeys) {
  const uint16_t D = KEY_DOWN, U = KEY_UP;
  auto times = [](int n, uint16_t k) { return std::vector<uint16_t>(size_t(n), k); };
  auto then = [](std::vector<uint16_t> a, std::vector<uint16_t> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    int count;
    std::vector<uint16_t> keys;
    // Down scrolls only past the tenth row: 12 presses give top 12 - 9 = 3. PgDn normally adds 10
    // to both, but with 30 names and 15 presses (top 6, sel 15) the last index 29 is below 6 + 15
    // + 10 = 31, so it jumps to the end, 20/29, instead of 16/25.
    int top, sel;
  } cases[] = {
      {25, times(3, D), 0, 3},
      {25, {KEY_SPACE, key_f(2), D}, 0, 3},
      {25, times(12, D), 3, 12},
      {25, {U}, 0, 0},
      {5, times(6, D), 0, 4},
      {25, then({KEY_END}, times(10, U)), 14, 14},
      {25, {KEY_END, key_shift_f(2)}, 15, 23},
      {25, {KEY_PGDN}, 10, 10},
      {25, {KEY_PGDN, KEY_PGDN}, 15, 24},
      {25, {D, KEY_PGDN}, 10, 11},
      {25, then(times(14, D), {KEY_PGDN}), 15, 24},  // last < top + sel + 10: to the end
      {30, then(times(15, D), {KEY_PGDN}), 20, 29},
      {40, then(times(14, D), {KEY_PGDN}), 15, 24},
      {40, then(times(9, D), {KEY_PGDN}), 10, 19},
      {15, {KEY_PGDN}, 5, 5},
      {8, {KEY_PGDN}, 0, 7},
      {25, {KEY_END}, 15, 24},
      {8, {KEY_END}, 0, 7},
      {25, {KEY_END, KEY_PGUP}, 5, 14},
      {25, {D, D, KEY_PGUP}, 0, 0},
      {25, {KEY_END, KEY_HOME}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " names, " << c.keys.size() << " keys, to " << c.top << "/"
                                    << c.sel);
    SetUp();
    put_numbered(c.count);
    open();
    for (uint16_t k : c.keys) key(k);
    EXPECT_EQ(top(), c.top) << screen();
    EXPECT_EQ(sel(), c.sel);
    // The arrows show whether names lie outside the window: with 25 names and top 15, the lower
    // one is blank because 15 + 10 is not below 25.
    EXPECT_EQ(ch(73, 9), c.top > 0 ? '\x1E' : ' ');
    EXPECT_EQ(ch(73, 18), c.top + 10 < c.count ? '\x1F' : ' ');
    key(KEY_ESC);
    TearDown();
  }
}

TEST_F(DirectoryList, OneNameHasNoMoveKeysInTheStatusRow) {
  put("ONE.DAT", "x");
  open(KIND_SAVE_AS);
  EXPECT_EQ(row(24).substr(2, 33), "Enter:Select  Alt:Abort  Esc:Main") << screen();
  key(KEY_ENTER);
  ASSERT_TRUE(finished());
  EXPECT_EQ(result, 0);
  EXPECT_STREQ(g.files.work_name, "ONE.DAT");
}

}  // namespace
