// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file "VRC38T.BK": load, save, and the colour mode it brings.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "setup/settings.hpp"
#include "core/state.hpp"
#include "host/files.hpp"
#include "setup/colours.hpp"
#include "support/harness.hpp"

using namespace harness;

namespace {

const uint8_t stored_colours[COLOUR_SLOTS] = {0x17, 0x61, 0x52, 0x23, 0x34, 0x45, 0x76, 0x77, 0x0C, 0x08};
const uint8_t black_white[COLOUR_SLOTS] = {0x0F, 0x70, 0x70, 0x70, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x00};
const uint8_t colour_defaults_table[COLOUR_SLOTS] = {0x1F, 0x6F, 0x5F, 0x2F, 0x3F,
                                                     0x4E, 0x7F, 0x7F, 0x0E, 0x01};

// An 80-byte record as the program writes it.
std::string record(uint8_t colour_mode, uint8_t com_port, const std::string& data_path,
                   const std::string& help_path) {
  std::string r(SETTINGS_BYTES, '\0');
  memcpy(r.data(), stored_colours, COLOUR_SLOTS);
  r[10] = char(colour_mode);
  r[11] = char(com_port);
  r.replace(12, data_path.size(), data_path);
  r.replace(40, help_path.size(), help_path);
  return r;
}

std::string bk_path() { return cwd_path() + "/VRC38T.BK"; }

std::string attrs() { return std::string(reinterpret_cast<char*>(g.setup.attr), COLOUR_SLOTS); }
std::string table() { return std::string(reinterpret_cast<char*>(g.setup.colour_table), COLOUR_SLOTS); }
std::string bytes(const uint8_t* b) { return std::string(reinterpret_cast<const char*>(b), COLOUR_SLOTS); }

struct Settings : Fixture {
  // The settings as start-up leaves them before the file is read.
  void SetUp() override {
    Fixture::SetUp();
    set_default_settings();
    colour_defaults();
    black_white_set();
  }
};

TEST_F(Settings, FileOf79BytesIsIgnoredAnd81IsReadAs80) {
  const std::string full = record(0, 1, "B:\\RADIOS", "B:\\HELP");
  struct Case {
    size_t size;
    bool read;
  } cases[] = {{79, false}, {80, true}, {81, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    SetUp();  // a fresh program for each case
    std::string file = full + std::string(1, '\x55');
    write_host_file(bk_path(), file.substr(0, c.size));
    settings_load();
    if (c.read) {
      EXPECT_EQ(table(), bytes(stored_colours));
      EXPECT_EQ(g.setup.colour_mode, 0);
      EXPECT_EQ(g.setup.com_port, 1);
      EXPECT_STREQ(g.frame.data_path, "B:\\RADIOS");
      EXPECT_STREQ(g.frame.help_path, "B:\\HELP");
      EXPECT_EQ(attrs(), bytes(stored_colours));  // Color mode: the table is applied
      EXPECT_EQ(g.setup.warning_attr, stored_colours[COLOUR_MESSAGE]);
    } else {
      EXPECT_EQ(table(), bytes(colour_defaults_table));
      EXPECT_EQ(g.setup.colour_mode, 1);
      EXPECT_EQ(g.setup.com_port, 0);
      EXPECT_STREQ(g.frame.data_path, "A:\\VRC38T\\DATA");
      EXPECT_STREQ(g.frame.help_path, "A:\\VRC38T");
      EXPECT_EQ(attrs(), bytes(black_white));
    }
  }
}

TEST_F(Settings, MissingFileKeepsTheDefaultsWithoutAMessage) {
  start([] { settings_load(); });
  EXPECT_TRUE(finished());
  EXPECT_EQ(beeps(), 0);
  EXPECT_EQ(g.setup.colour_mode, 1);
  EXPECT_EQ(attrs(), bytes(black_white));
  EXPECT_EQ(table(), bytes(colour_defaults_table));
  EXPECT_STREQ(g.frame.data_file, "VRC38T.DAT");
  EXPECT_STREQ(g.frame.help_file, "VRC38T.HLP");
}

// A damaged byte takes the start-up default; the rest of the record is still read.
TEST_F(Settings, ColourModeAndComPortOutOfRangeTakeTheirDefaults) {
  struct Case {
    uint8_t mode_byte, port_byte;
    uint8_t mode, port;
  } cases[] = {
      {0, 1, 0, 1}, {1, 0, 1, 0}, {2, 1, 1, 1}, {0xFF, 1, 1, 1}, {0, 2, 0, 0}, {0, 0xFF, 0, 0}, {7, 9, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mode_byte) << "/" << int(c.port_byte));
    SetUp();  // a fresh program for each case
    write_host_file(bk_path(), record(c.mode_byte, c.port_byte, "B:\\X", "B:\\Y"));
    settings_load();
    EXPECT_EQ(g.setup.colour_mode, c.mode);
    EXPECT_EQ(g.setup.com_port, c.port);
    EXPECT_EQ(attrs(), bytes(c.mode == 0 ? stored_colours : black_white));
    EXPECT_EQ(table(), bytes(stored_colours));
    EXPECT_STREQ(g.frame.data_path, "B:\\X");
  }
}

TEST_F(Settings, StoredCom2WithoutASecondPortGivesCom1) {
  set_equipment(equipment_word(false, 1, 1));
  write_host_file(bk_path(), record(0, 1, "A:\\", "A:\\"));
  settings_load();
  EXPECT_EQ(g.setup.com_port, 0);
}

TEST_F(Settings, PathOf28CharactersIsStoredWithoutNulAndReadTerminated) {
  const std::string path28 = "A:\\ABCDEFGH\\IJKLMNOP\\QRSTUVW";
  ASSERT_EQ(path28.size(), 28u);
  strcpy(g.frame.data_path, path28.c_str());
  strcpy(g.frame.help_path, path28.c_str());
  settings_save();
  std::string saved = read_host_file(bk_path());
  ASSERT_EQ(saved.size(), 80u);
  EXPECT_EQ(saved.substr(12, 28), path28);
  EXPECT_EQ(saved.substr(40, 28), path28);
  EXPECT_EQ(saved.substr(68), std::string(12, '\0'));

  // Loading zero-fills the 30-byte fields first, so what was there does not show through.
  memset(g.frame.data_path, 'X', sizeof g.frame.data_path);
  memset(g.frame.help_path, 'X', sizeof g.frame.help_path);
  settings_load();
  EXPECT_EQ(std::string(g.frame.data_path), path28);
  EXPECT_EQ(std::string(g.frame.help_path), path28);
  EXPECT_EQ(g.frame.data_path[29], 0);
  EXPECT_EQ(g.frame.help_path[29], 0);
}

TEST_F(Settings, SaveWritesTheRecordOfTheSettings) {
  memcpy(g.setup.colour_table, stored_colours, COLOUR_SLOTS);
  g.setup.colour_mode = 0;
  g.setup.com_port = 1;
  settings_save();
  EXPECT_EQ(read_host_file(bk_path()), record(0, 1, "A:\\VRC38T\\DATA", "A:\\VRC38T"));
  EXPECT_EQ(beeps(), 0);
}

TEST_F(Settings, MonochromeForcesBlackAndWhiteAndWritesItBack) {
  set_equipment(equipment_word(true, 2, 1));
  g.screen.mono = 1;
  write_host_file(bk_path(), record(0, 0, "A:\\", "A:\\"));
  settings_load();
  EXPECT_EQ(g.setup.colour_mode, 1);
  EXPECT_EQ(attrs(), bytes(black_white));
  EXPECT_EQ(table(), bytes(stored_colours));  // the stored colours wait in the table
  settings_save();
  EXPECT_EQ(read_host_file(bk_path())[10], 1);
}

// The save replaces the file whole: a write that fails leaves the old settings in place.
TEST_F(Settings, FailedWriteLeavesTheOldFile) {
  struct Case {
    int err;
    const char* message;  // the box shown
  } cases[] = {
      {EROFS, "Write Protect. Press any key."},
      {EIO, "Disk not inserted. Press any key."},
      {ENOSPC, "Disk Full. Press any key."},
  };
  const std::string old = record(0, 1, "B:\\OLD", "B:\\OLDHELP");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    SetUp();  // a fresh program for each case
    write_host_file(bk_path(), old);
    inject_file_error(c.err);
    start([] { settings_save(); });
    EXPECT_FALSE(finished());  // waits for a key
    EXPECT_NE(screen().find(c.message), std::string::npos) << screen();
    EXPECT_EQ(beeps(), 2);
    key(KEY_ENTER);
    EXPECT_TRUE(finished());
    EXPECT_EQ(critical_error(), 0);
    EXPECT_EQ(read_host_file(bk_path()), old);
  }
}

// An all-zero file (Color mode, every role black on black) would leave nothing readable: such a
// table takes the colour defaults. One readable role is enough to keep the table.
TEST_F(Settings, AColourTableInWhichNoRoleCanBeReadTakesTheDefaults) {
  std::string zero(SETTINGS_BYTES, '\0');
  std::string same = zero;  // each role's foreground the same as its background, blink set
  for (int i = 0; i < 8; i++) same[size_t(i)] = char(0x80 | i << 4 | i);
  std::string one_readable = zero;
  one_readable[COLOUR_HELP] = 0x70;
  struct Case {
    const char* what;
    std::string file;
    bool defaults;
  } cases[] = {{"all zero", zero, true}, {"fg = bg", same, true}, {"one role readable", one_readable, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    write_host_file(bk_path(), c.file);
    settings_load();
    EXPECT_EQ(g.setup.colour_mode, 0);
    std::string expected = c.defaults ? bytes(colour_defaults_table) : c.file.substr(0, COLOUR_SLOTS);
    EXPECT_EQ(table(), expected);
    EXPECT_EQ(attrs(), expected);
  }
}

#ifndef _WIN32
// POSIX nodes, links and modes (Windows has none of them in a drive's directory).
// A FIFO or a device in the settings file's place is not a settings file: nothing waits for it,
// nothing is read from it, and it stays as it is (the save skips it without a message), also
// when the settings file is a link to it.
TEST_F(Settings, AFifoOrADeviceAsTheSettingsFileIsLeftAlone) {
  for (const OddNode& c : odd_nodes) {
    SCOPED_TRACE(c.what);
    SetUp();
    std::unique_ptr<Fifo> fifo;
    std::string node = make_odd_node(c, bk_path(), fifo);
    if (node.empty()) continue;
    start([] {
      settings_load();
      settings_save();
    });
    EXPECT_TRUE(finished());  // no message
    if (fifo) {
      EXPECT_FALSE(fifo->waited());
    }
    EXPECT_EQ(g.setup.colour_mode, 1);
    EXPECT_EQ(attrs(), bytes(black_white));
    struct stat st;
    ASSERT_EQ(lstat(node.c_str(), &st), 0);
    EXPECT_TRUE(c.device ? S_ISCHR(st.st_mode) : S_ISFIFO(st.st_mode));
    EXPECT_EQ(std::filesystem::is_symlink(bk_path()), c.link);
  }
}
#endif

// A settings file the user may not write is not replaced at exit, whatever the directory allows,
// and keeps its mode; no message. (Mode 000 is read as no file by an ordinary user, and by root
// as it is.)
TEST_F(Settings, ASettingsFileThatMayNotBeWrittenIsKept) {
  const std::string old = record(0, 1, "B:\\OLD", "B:\\OLDHELP");
#ifdef _WIN32
  const int modes[] = {0444};  // a file is read-only or not
#else
  const int modes[] = {0444, 0000};
#endif
  for (int mode : modes) {
    SCOPED_TRACE(mode);
    SetUp();
    write_host_file(bk_path(), old);
    chmod(bk_path().c_str(), mode);
    g.setup.com_port = 0;
    start([] { settings_save(); });
    EXPECT_TRUE(finished());
    EXPECT_EQ(beeps(), 0);
    struct stat st;
    ASSERT_EQ(stat(bk_path().c_str(), &st), 0);
    EXPECT_EQ(int(st.st_mode & 0777), mode);
    chmod(bk_path().c_str(), 0644);
    EXPECT_EQ(read_host_file(bk_path()), old);
  }
}

}  // namespace
