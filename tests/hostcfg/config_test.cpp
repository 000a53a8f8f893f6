// SPDX-License-Identifier: GPL-3.0-or-later
// The host configuration file and the default drive.
#include "host/config.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "support/harness.hpp"

namespace fs = std::filesystem;

namespace {

// Checks the path from configuration text to a filled HostConfig, first with parse_host_config on
// strings and then with read_host_config on real files. Refused input must give -1 and a message
// that begins with the file and, for a fault in the text, its line. The last tests cover the
// default paths taken from the environment and the first filling of the default drive. The name
// here is just a label for messages: the parser is handed the text and the tests never open this
// path.
const char* const FILE_NAME = "/etc/vrc38t.toml";

TEST(HostConfig, ReadsEveryTable) {
  // Drives are indexed by letter, A as 0. The key "b" is in lower case and must still reach
  // drives[1], and the closing slash of its path is kept as written.
  const char* text =
      "# a comment\n"
      "[drives]\n"
      "A = \"/home/me/radios\"\n"
      "b = \"/media/usb/\"\n"
      "[ports]\n"
      "com1 = \"/dev/ttyUSB0\"\n"
      "com2 = \"/dev/ttyS0\"\n"
      "[printer]\n"
      "destination = \"cups:office\"\n"
      "[display]\n"
      "mono = true\n"
      "window = true\n";
  HostConfig cfg;
  std::string error;
  ASSERT_EQ(parse_host_config(text, FILE_NAME, cfg, error), 0) << error;
  EXPECT_EQ(cfg.drives[0], "/home/me/radios");
  EXPECT_EQ(cfg.drives[1], "/media/usb/");
  EXPECT_EQ(cfg.drives[2], "");
  EXPECT_EQ(cfg.com[0], "/dev/ttyUSB0");
  EXPECT_EQ(cfg.com[1], "/dev/ttyS0");
  EXPECT_EQ(cfg.printer, "cups:office");
  EXPECT_TRUE(cfg.mono);
  EXPECT_TRUE(cfg.window);
}

TEST(HostConfig, AnEmptyFileLeavesTheDefaults) {
  HostConfig cfg;
  std::string error;
  // A table header without keys is valid and must leave its settings at their defaults.
  ASSERT_EQ(parse_host_config("\n# nothing\n[drives]\n", FILE_NAME, cfg, error), 0) << error;
  for (const std::string& d : cfg.drives) EXPECT_EQ(d, "");
  EXPECT_EQ(cfg.com[0], "");
  EXPECT_FALSE(cfg.mono);
  EXPECT_EQ(cfg.printer, "cups");  // the CUPS default destination
  EXPECT_FALSE(cfg.window);
}

TEST(HostConfig, PrinterDestinations) {
  // written is the value in the file and taken the one expected in cfg. The "cups" forms pass
  // unchanged; for "file:" the path after the prefix is made absolute, from HOME for "~" and from
  // the current directory for a relative one. HOME must be set when the test runs.
  struct {
    const char* written;
    std::string taken;
  } cases[] = {
      {"cups", "cups"},
      {"cups:Office_Laser", "cups:Office_Laser"},
      {"file:/tmp/print.txt", "file:/tmp/print.txt"},
      {"file:~/print.txt", "file:" + std::string(getenv("HOME")) + "/print.txt"},
      {"file:rel/print.txt", "file:" + (fs::current_path() / "rel/print.txt").string()},
  };
  for (auto& c : cases) {
    // A fresh cfg for each row, so a value kept from the row before cannot pass for a result.
    HostConfig cfg;
    std::string error, text = std::string("[printer]\ndestination = \"") + c.written + "\"\n";
    ASSERT_EQ(parse_host_config(text, FILE_NAME, cfg, error), 0) << c.written << ": " << error;
    EXPECT_EQ(cfg.printer, c.taken) << c.written;
  }
}

TEST(HostConfig, DriveDirectoriesAreMadeAbsolute) {
  HostConfig cfg;
  std::string error;
  ASSERT_EQ(parse_host_config("[drives]\nA = \"~/radios\"\nC = \"rel/dir\"\n", FILE_NAME, cfg, error), 0);
  EXPECT_EQ(cfg.drives[0], std::string(getenv("HOME")) + "/radios");
  // C is the third letter and so index 2; B is not mentioned in the file.
  EXPECT_EQ(cfg.drives[2], (fs::current_path() / "rel/dir").string());
}

TEST(HostConfig, BadFilesAreRefusedNamingTheLine) {
  struct {
    const char* text;
    int line;
    const char* says;
  } cases[] = {
      {"[drives\nA = \"/x\"\n", 1, ""},               // syntax
      {"[drives]\nA = \"/x\"\n\nB = \"/y\n", 4, ""},  // unterminated string
      {"[drives]\nA = \"/a\"\nA = \"/b\"\n", 3, ""},  // the same key twice
      {"[drives]\nA = \"/a\"\nB = 5\n", 3, "[drives] B must be a directory name"},
      {"[drives]\nA = \"\"\n", 2, "[drives] A must be a directory name"},
      {"[drives]\nAB = \"/x\"\n", 2, "a drive is a letter A to Z"},
      {"[drives]\n1 = \"/x\"\n", 2, "a drive is a letter A to Z"},
      {"[ports]\ncom3 = \"/dev/ttyS2\"\n", 2, "the ports are com1 and com2"},
      {"[ports]\ncom1 = 1\n", 2, "[ports] com1 must be a device name"},
      {"[printer]\nfile = \"/tmp/x\"\n", 2, "[printer] has 'file': the only setting is destination"},
      {"[printer]\ndestination = 3\n", 2, "[printer] destination must be \"cups\""},
      {"[printer]\ndestination = \"lpt1\"\n", 2, "\"cups:QUEUE\" or \"file:PATH\""},
      {"[printer]\ndestination = \"cups:\"\n", 2, "[printer] destination must be"},
      {"[printer]\ndestination = \"file:\"\n", 2, "[printer] destination must be"},
      {"[display]\nmono = \"yes\"\n", 2, "[display] mono must be true or false"},
      {"[display]\nwindow = 1\n", 2, "[display] window must be true or false"},
      {"[display]\ncolour = true\n", 2, "the settings are mono and window"},
      {"\n[colours]\nback = 1\n", 2, "unknown setting 'colours'"},
      {"mono = true\n", 1, "unknown setting 'mono'"},
      {"drives = \"/x\"\n", 1, "'drives' must be a table"},
  };
  for (auto c : cases) {
    HostConfig cfg;
    std::string error;
    EXPECT_EQ(parse_host_config(c.text, FILE_NAME, cfg, error), -1) << c.text;
    // The exact start of a message, for example "/etc/vrc38t.toml:4: ".
    std::string at = std::string(FILE_NAME) + ":" + std::to_string(c.line) + ": ";
    EXPECT_EQ(error.substr(0, at.size()), at) << c.text << "\n -> " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << "\n -> " << error;
    // Something has to follow the position, so a message of file and line without a reason fails.
    EXPECT_GT(error.size(), at.size()) << c.text;
  }
}

// The file's own bytes in a message (a key, the text after a bad value) are shown as the trace
// shows them: no control byte reaches the terminal.
TEST(HostConfig, ControlBytesOfTheFileAreShownAsDots) {
  struct {
    const char* text;
    const char* says;
  } cases[] = {
      {"[display]\nmono = t\033c\n", "expected 'true', saw 't.'"},
      {"[drives]\n\"\\u001b[2J\" = \"/x\"\n", "[drives] has '.[2J': a drive is a letter A to Z"},
      {"\"\\u001bc\" = 1\n", "unknown setting '.c'"},
  };
  for (auto c : cases) {
    HostConfig cfg;
    std::string error;
    EXPECT_EQ(parse_host_config(c.text, FILE_NAME, cfg, error), -1) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    // Only 0x20 to 0x7E pass. That also rules out a line break and bytes from 0x80 up, whether
    // char is signed or not.
    for (char ch : error) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << error;
  }
}

struct TempDir {
  fs::path path;
  TempDir() {
    std::string t = (fs::temp_directory_path() / "vrc38t-hostcfg-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs the string's own writable buffer.
    path = mkdtemp(t.data());
  }
  ~TempDir() { fs::remove_all(path); }
};

// The unnamed stream is closed at the end of the statement, so the text is on disk before the
// reader opens it.
void write_file(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

TEST(HostConfig, MissingFileIsFineOnlyWhenItNeedNotExist) {
  TempDir dir;
  std::string missing = (dir.path / "vrc38t.toml").string();
  HostConfig cfg;
  std::string error;
  // The second argument says whether the file must exist. Without it a missing file counts as
  // success; with it the same path is an error that names the file and the system's reason.
  EXPECT_EQ(read_host_config(missing, false, cfg, error), 0);
  EXPECT_EQ(read_host_config(missing, true, cfg, error), -1);
  EXPECT_NE(error.find(missing), std::string::npos) << error;
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;

  // Leave to be missing does not cover something else at that path: a directory is refused even
  // with false.
  EXPECT_EQ(read_host_config(dir.path.string(), false, cfg, error), -1);
  EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;

  write_file(missing, "[display]\nmono = true\n");
  EXPECT_EQ(read_host_config(missing, true, cfg, error), 0) << error;
  EXPECT_TRUE(cfg.mono);
  write_file(missing, "[display]\n\nmono = 1\n");
  EXPECT_EQ(read_host_config(missing, false, cfg, error), -1);
  // The three extra characters are ":3:", the line of the bad value after the table header and a
  // blank line.
  EXPECT_EQ(error.substr(0, missing.size() + 3), missing + ":3:") << error;
}

// Anything but a plain file is refused at once with one line naming it: a FIFO would wait for a
// writer, a device never end. So is a file larger than 1 MiB; 1 MiB itself is read.
TEST(HostConfig, OnlyAPlainFileOfAtMost1MiBIsRead) {
  TempDir dir;
  std::string fifo_path = (dir.path / "fifo.toml").string(), device = (dir.path / "zero.toml").string();
  std::string big = (dir.path / "big.toml").string(), edge = (dir.path / "edge.toml").string();
  // The FIFO has no writer, so a reader that simply opened it would block; waited() tells
  // afterwards whether that happened.
  harness::Fifo fifo(fifo_path);
  // Making a device node needs a privilege the test run may lack; its row is then skipped.
  bool have_device = harness::make_device_node(device);
  // "[display]\n#" is 11 bytes and the final newline 1, so 1048576 - 12 filler bytes give exactly
  // 1 MiB. The filler is a comment, so the file is valid and its size alone decides.
  std::string comment = "[display]\n#" + std::string((1 << 20) - 12, 'x') + "\n";
  write_file(edge, comment);
  ASSERT_EQ(fs::file_size(edge), 1u << 20);
  // One more newline gives 1048577 bytes, the smallest size over the limit.
  write_file(big, comment + "\n");
  for (const std::string& path : {fifo_path, device, big}) {
    if (path == device && !have_device) continue;
    SCOPED_TRACE(path);
    HostConfig cfg;
    std::string error;
    EXPECT_EQ(read_host_config(path, true, cfg, error), -1);
    // rfind with position 0 looks at the start only, so this asks whether the message begins with
    // the path.
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  EXPECT_FALSE(fifo.waited());
  HostConfig cfg;
  std::string error;
  // The limit is inclusive: exactly 1 MiB is read and parsed.
  EXPECT_EQ(read_host_config(edge, true, cfg, error), 0) << error;
}

// Sets an environment variable for one test and puts it back.
struct Env {
  std::string name, old;
  // Keeps an unset variable apart from one set to nothing, so the destructor restores the right
  // one of the two.
  bool had;
  Env(const char* n, const char* value) : name(n) {
    const char* o = getenv(n);
    had = o != nullptr;
    // Copied at once, because the pointer from getenv may not survive the setenv or unsetenv
    // below.
    if (had) old = o;
    if (value)
      setenv(n, value, 1);
    else
      unsetenv(n);
  }
  ~Env() {
    if (had)
      setenv(name.c_str(), old.c_str(), 1);
    else
      unsetenv(name.c_str());
  }
};

TEST(HostConfig, DefaultPathsFollowTheXdgDirectories) {
  // Outlives the inner blocks, so the same HOME holds for all three; each block puts its XDG
  // variables back before the next sets them.
  Env home("HOME", "/home/me");
  {
    Env config("XDG_CONFIG_HOME", nullptr), data("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(default_config_path(), "/home/me/.config/vrc38t/vrc38t.toml");
    EXPECT_EQ(default_drive_path(), "/home/me/.local/share/vrc38t/A");
  }
  {
    Env config("XDG_CONFIG_HOME", "/cfg"), data("XDG_DATA_HOME", "/data");
    // The program's folder is added below the XDG directory, and the ".config" and ".local/share"
    // parts belong to the fallback alone.
    EXPECT_EQ(default_config_path(), "/cfg/vrc38t/vrc38t.toml");
    EXPECT_EQ(default_drive_path(), "/data/vrc38t/A");
  }
  {
    // Relative XDG values are not valid and are ignored.
    Env config("XDG_CONFIG_HOME", "cfg"), data("XDG_DATA_HOME", "");
    EXPECT_EQ(default_config_path(), "/home/me/.config/vrc38t/vrc38t.toml");
    EXPECT_EQ(default_drive_path(), "/home/me/.local/share/vrc38t/A");
  }
}

TEST(DefaultDrive, FirstStartCreatesTheDirectoriesAndTheHelpFile) {
  TempDir dir;
  fs::path help = dir.path / "source.hlp", a = dir.path / "share/vrc38t/A";
  write_file(help, "help pages");
  std::string error;
  // None of the directories below dir exist yet, so the call has to make the whole chain from
  // share down to DATA.
  ASSERT_EQ(prepare_default_drive(a.string(), help.string(), error), 0) << error;
  EXPECT_TRUE(fs::is_directory(a / "VRC38T/DATA"));
  std::ifstream in(a / "VRC38T/VRC38T.HLP");
  std::string got;
  std::getline(in, got);
  EXPECT_EQ(got, "help pages");

  // The user's own help file stays, whatever its case.
  fs::remove(a / "VRC38T/VRC38T.HLP");
  write_file(a / "VRC38T/vrc38t.hlp", "mine");
  ASSERT_EQ(prepare_default_drive(a.string(), help.string(), error), 0) << error;
  // Looks for the upper-case name on a file system that tells cases apart: a second help file
  // beside "vrc38t.hlp" would show here.
  EXPECT_FALSE(fs::exists(a / "VRC38T/VRC38T.HLP"));

  // A help file missing later is put back; a removed DATA is the user's choice.
  fs::remove(a / "VRC38T/vrc38t.hlp");
  fs::remove(a / "VRC38T/DATA");
  // The VRC38T directory is still there, so this is not a first start: the help file is copied
  // again but DATA is not made again.
  ASSERT_EQ(prepare_default_drive(a.string(), help.string(), error), 0) << error;
  EXPECT_TRUE(fs::exists(a / "VRC38T/VRC38T.HLP"));
  EXPECT_FALSE(fs::exists(a / "VRC38T/DATA"));
}

TEST(DefaultDrive, WorksWithoutTheHelpFileAndReportsWhatItCannotCreate) {
  TempDir dir;
  std::string error;
  fs::path a = dir.path / "A";
  // A missing source for the help file is no error; the drive is prepared without it.
  ASSERT_EQ(prepare_default_drive(a.string(), (dir.path / "none.hlp").string(), error), 0) << error;
  EXPECT_TRUE(fs::is_directory(a / "VRC38T/DATA"));
  EXPECT_FALSE(fs::exists(a / "VRC38T/VRC38T.HLP"));

  // A plain file stands where a directory is needed, so nothing can be created below it, even by
  // root.
  write_file(dir.path / "file", "");
  EXPECT_EQ(prepare_default_drive((dir.path / "file/A").string(), "", error), -1);
  EXPECT_NE(error.find((dir.path / "file/A").string()), std::string::npos) << error;
}

}  // namespace
