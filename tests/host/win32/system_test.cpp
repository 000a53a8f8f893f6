// SPDX-License-Identifier: GPL-3.0-or-later
// The Win32 host calls on a real Windows file system (Wine's): the program's places, the
// configuration file's reading, the file calls under the DOS files, the printer's file
// destination and the spooler without a printer, and a COM port that is not there.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "host/config.hpp"
#include "host/file_system.hpp"
#include "host/files.hpp"
#include "host/printer.hpp"
#include "host/serial.hpp"

namespace fs = std::filesystem;

namespace {

// A directory of the test's own, removed with all it holds.
struct TempDir {
  std::string path;
  // create_directory returns false when the name is already there, so a clash leads to another
  // random name, up to 100 times. If none is made, path stays empty, which is why the tests assert
  // on it before they use the directory.
  TempDir() {
    std::mt19937_64 random{std::random_device{}()};
    for (int i = 0; i < 100 && path.empty(); i++) {
      fs::path p = fs::temp_directory_path() / ("vrc38t-win32-" + std::to_string(random() % 1000000000));
      if (fs::create_directory(p)) path = p.string();
    }
  }
  ~TempDir() {
    std::error_code ec;
    // Windows refuses to delete a file marked read-only, and one test leaves RADIO.DAT in that
    // state, so the attributes are reset before the removal.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(path, ec))
      SetFileAttributesW(e.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    // The error_code form reports a failure in ec instead of throwing, which a destructor must not
    // do.
    fs::remove_all(path, ec);
  }
  // Joins with a backslash and gives a plain string, so a test can look for the exact path in an
  // error message.
  std::string operator/(const std::string& name) const { return path + "\\" + name; }
};

void write_file(const std::string& path, const std::string& bytes) {
  // Binary mode keeps "\n" from becoming "\r\n", so sizes and contents match what was passed. The
  // unnamed stream is closed at the end of the statement, so the file is complete on return.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sets an environment variable for one test and puts it back.
struct Env {
  std::wstring name, old;
  bool had;
  // Windows limits a variable to 32767 characters, so the buffer holds the longest one with its
  // terminator. A null value removes the variable for the life of the object.
  Env(const wchar_t* n, const wchar_t* value) : name(n) {
    wchar_t buf[32768];
    had = GetEnvironmentVariableW(n, buf, 32768) > 0;
    if (had) old = buf;
    SetEnvironmentVariableW(n, value);
  }
  // A null pointer removes the variable again where there was no old value to put back.
  ~Env() { SetEnvironmentVariableW(name.c_str(), had ? old.c_str() : nullptr); }
};

TEST(Win32Places, TheProgramsThingsAreInTheUsersApplicationData) {
  {
    // The two variables point to different drives, so a path built from the wrong one shows: the
    // configuration must be on C: and the default drive on D:.
    Env roaming(L"APPDATA", L"C:\\Users\\me\\AppData\\Roaming"), local(L"LOCALAPPDATA", L"D:\\Local");
    EXPECT_EQ(config_dir(), "C:\\Users\\me\\AppData\\Roaming\\vrc38t");
    EXPECT_EQ(default_config_path(), "C:\\Users\\me\\AppData\\Roaming\\vrc38t\\vrc38t.toml");
    EXPECT_EQ(default_drive_path(), "D:\\Local\\vrc38t\\A");
  }
  {
    // Without the variables, the profile's own folders.
    Env roaming(L"APPDATA", nullptr), local(L"LOCALAPPDATA", nullptr), home(L"USERPROFILE", L"C:\\Users\\me");
    // With both variables gone, AppData\Roaming and AppData\Local are built from USERPROFILE.
    EXPECT_EQ(home_dir(), "C:\\Users\\me");
    EXPECT_EQ(config_dir(), "C:\\Users\\me\\AppData\\Roaming\\vrc38t");
    EXPECT_EQ(default_drive_path(), "C:\\Users\\me\\AppData\\Local\\vrc38t\\A");
  }
  // The program's own folder, where its data folder is beside it.
  std::string dir = program_dir();
  // The running test program serves as the landmark, so its executable has to keep the name
  // test_win32.exe.
  EXPECT_TRUE(fs::exists(dir + "\\test_win32.exe")) << dir;
}

TEST(Win32Places, OnlyAPlainFileOnADiskIsReadAsTheConfiguration) {
  TempDir d;
  ASSERT_FALSE(d.path.empty());
  std::string text, error;
  // The three results are kept apart: 1 for a file that is not there, 0 for one that was read, -1
  // for one that is refused with a message.
  EXPECT_EQ(read_config_file(d / "missing.toml", text, error), 1);
  write_file(d / "vrc38t.toml", "[ports]\ncom1 = \"COM4\"\n");
  ASSERT_EQ(read_config_file(d / "vrc38t.toml", text, error), 0) << error;
  EXPECT_EQ(text, "[ports]\ncom1 = \"COM4\"\n");
  HostConfig cfg;
  ASSERT_EQ(read_host_config(d / "vrc38t.toml", true, cfg, error), 0) << error;
  EXPECT_EQ(cfg.com[0], "COM4");
  text.clear();
  // The directory exists, so it must be refused with -1 and not reported as missing with 1.
  EXPECT_EQ(read_config_file(d.path, text, error), -1);
  EXPECT_NE(error.find(d.path + ": "), std::string::npos) << error;
  text.clear();
  EXPECT_EQ(read_config_file("NUL", text, error), -1);  // a device never ends or never begins
  EXPECT_EQ(error, "NUL: not a plain file");
  // One byte over the limit, the smallest size that has to be refused.
  write_file(d / "big.toml", std::string(MAX_CONFIG_BYTES + 1, '#'));
  text.clear();
  EXPECT_EQ(read_config_file(d / "big.toml", text, error), -1);
  EXPECT_NE(error.find("larger than 1 MiB"), std::string::npos) << error;
}

TEST(Win32Places, TheConfigurationTakesWindowsPathsPortsAndPrinters) {
  // The "~" in drive B is replaced by this folder, so the expected path does not depend on who
  // runs the test.
  Env home(L"USERPROFILE", L"C:\\Users\\me");
  HostConfig cfg;
  std::string error;
  // Single quotes are TOML's literal strings, where a backslash stands for itself; in double
  // quotes it would begin an escape. The C++ literal doubles each one, so com2 is written
  // '\\.\COM12' in the file.
  ASSERT_EQ(parse_host_config("[drives]\nA = 'D:\\Radios'\nB = '~\\Stick'\n"
                              "[ports]\ncom1 = \"COM4\"\ncom2 = '\\\\.\\COM12'\n"
                              "[printer]\ndestination = \"printer:Office Laser\"\n",
                              "vrc38t.toml", cfg, error),
            0)
      << error;
  EXPECT_EQ(cfg.drives[0], "D:\\Radios");
  EXPECT_EQ(cfg.drives[1], "C:\\Users\\me\\Stick");
  EXPECT_EQ(cfg.com[0], "COM4");
  EXPECT_EQ(cfg.com[1], "\\\\.\\COM12");
  EXPECT_EQ(cfg.printer, "printer:Office Laser");
  EXPECT_EQ(HostConfig{}.printer, "printer");  // Windows' default printer
  ASSERT_EQ(parse_host_config("[printer]\ndestination = 'file:C:\\print.txt'\n", "vrc38t.toml", cfg, error),
            0);
  EXPECT_EQ(cfg.printer, "file:C:\\print.txt");
  // "cups" is a destination in the tests of the other host, but here it must fail, and the message
  // lists the forms accepted on Windows. The 2 after the file name is the line of the destination
  // key.
  EXPECT_EQ(parse_host_config("[printer]\ndestination = \"cups\"\n", "vrc38t.toml", cfg, error), -1);
  EXPECT_EQ(error,
            "vrc38t.toml:2: [printer] destination must be \"printer\", \"printer:NAME\" or \"file:PATH\"");
}

TEST(Win32Files, DeviceNamesAreNeverFiles) {
  TempDir d;
  ASSERT_FALSE(d.path.empty());
  // The names vary in case and extension because Windows takes COM1.DAT for the port in whatever
  // directory it is written. Each must be refused by kind, open, write target and replace alike,
  // so that no route reaches the device.
  for (const char* name : {"NUL", "COM1.DAT", "con", "LPT1.TXT", "aux.dat", "COM9"}) {
    SCOPED_TRACE(name);
    std::string path = d / name;
    EXPECT_EQ(fs_kind(path.c_str()), FS_OTHER);
    EXPECT_EQ(fs_open(path.c_str(), true), -1);
    EXPECT_EQ(errno, EINVAL);
    // The call gets its own copy, so path still holds the tested name for the replace below.
    std::string target = path;
    EXPECT_EQ(fs_write_target(target, d.path.c_str()), -1);
    EXPECT_NE(fs_replace(path, "x", 1), 0);
  }
  EXPECT_EQ(fs_kind((d / "COM10.DAT").c_str()), FS_MISSING);  // only COM1..COM9 are devices
}

TEST(Win32Files, AReplaceIsWholeAndKeepsAReadOnlyFile) {
  TempDir d;
  ASSERT_FALSE(d.path.empty());
  std::string path = d / "RADIO.DAT";
  EXPECT_EQ(fs_kind(path.c_str()), FS_MISSING);
  std::string target = path;
  EXPECT_EQ(fs_write_target(target, d.path.c_str()), FS_TARGET_NEW);
  // The first replace has nothing to replace and creates the file; the second one must leave the
  // new bytes alone, "second" with nothing of "first".
  ASSERT_EQ(fs_replace(path, "first", 5), 0);
  EXPECT_EQ(fs_kind(path.c_str()), FS_FILE);
  ASSERT_EQ(fs_replace(path, "second", 6), 0);
  EXPECT_EQ(read_file(path), "second");
  target = path;
  EXPECT_EQ(fs_write_target(target, d.path.c_str()), FS_TARGET_FILE);
  EXPECT_TRUE(fs_deletable(path.c_str(), d.path.c_str()));
  // Read-only, as DOS marks a file: kept as it is, and not deleted.
  SetFileAttributesW(fs::path(path).c_str(), FILE_ATTRIBUTE_READONLY);
  // fs_replace returns the error code itself, unlike the host_ calls, which return -1 and set
  // errno.
  EXPECT_EQ(fs_replace(path, "third", 5), EACCES);
  EXPECT_EQ(read_file(path), "second");
  target = path;
  EXPECT_EQ(fs_write_target(target, d.path.c_str()), FS_TARGET_READ_ONLY);
  EXPECT_FALSE(fs_deletable(path.c_str(), d.path.c_str()));
  // A directory is no file to replace.
  fs::create_directory(d / "SUB");
  EXPECT_EQ(fs_replace(d / "SUB", "x", 1), EISDIR);
  // No temporary file is left beside them.
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(d.path))
    names.push_back(e.path().filename().string());
  // RADIO.DAT and SUB. A temporary file left by a replace, failed or not, would make it three.
  EXPECT_EQ(names.size(), 2u);
}

TEST(Win32Files, HostFilesAreMadeWholeNeverOverAnotherAndListed) {
  TempDir d;
  ASSERT_FALSE(d.path.empty());
  std::string path = d / "NEW.CSV";
  // Creating and replacing are separate calls: a second create fails with EEXIST and leaves
  // "a,b\n" in place, as the read below shows, while host_replace_file may overwrite it.
  ASSERT_EQ(host_create_file(path.c_str(), "a,b\n", 4), 0);
  EXPECT_EQ(host_create_file(path.c_str(), "c,d\n", 4), -1);
  EXPECT_EQ(errno, EEXIST);
  char buf[16];
  EXPECT_EQ(host_read_file(path.c_str(), buf, sizeof buf), 4);
  EXPECT_EQ(std::string(buf, 4), "a,b\n");
  ASSERT_EQ(host_replace_file(path.c_str(), "e", 1), 0);
  EXPECT_EQ(read_file(path), "e");
  EXPECT_EQ(host_make_dir((d / "DIR").c_str()), 0);
  EXPECT_EQ(host_make_dir((d / "DIR").c_str()), 0);  // there already
  EXPECT_EQ(host_replace_file((d / "DIR").c_str(), "x", 1), -1);
  EXPECT_EQ(errno, EISDIR);

  HostDir dir;
  ASSERT_EQ(host_open_dir(&dir, d.path.c_str()), 0);
  std::vector<std::string> names;
  while (const char* name = host_read_dir(&dir)) names.push_back(name);
  // A null name ends the loop; errno 0 after it shows that the listing reached its end without an
  // error.
  EXPECT_EQ(errno, 0);
  host_close_dir(&dir);
  // The order in which a directory is listed is not fixed, so the names are sorted before they are
  // compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "DIR", "NEW.CSV"}));
  EXPECT_EQ(host_open_dir(&dir, (d / "MISSING").c_str()), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_GT(fs_free_space(d.path.c_str()), 0);
}

TEST(Win32Files, TheDosFilesWorkOnAWindowsDrive) {
  TempDir d;
  ASSERT_FALSE(d.path.empty());
  // The drive map and the open handles outlive a test, so they are reset before this one and again
  // at its end.
  reset_files();
  map_drive('A', d.path.c_str());
  ASSERT_EQ(dos_replace("A:\\RADIO1.DAT", "12345", 5), 0);
  EXPECT_TRUE(dos_exists("a:\\radio1.dat"));
  // The case differs from the name used to create the file; DOS names are matched without regard
  // to case.
  int h = dos_open("A:\\Radio1.Dat", DOS_READ);
  ASSERT_GE(h, 0);
  char buf[8];
  // The buffer has room for 8 bytes but the file holds 5, and the count returned is what was read.
  EXPECT_EQ(dos_read(h, buf, sizeof buf), 5);
  EXPECT_EQ(dos_close(h), 0);
  EXPECT_EQ(std::string(buf, 5), "12345");
  EXPECT_EQ(dos_delete("A:\\RADIO1.DAT"), 0);
  EXPECT_FALSE(dos_exists("A:\\RADIO1.DAT"));
  EXPECT_EQ(dos_open("A:\\COM1.DAT", DOS_WRITE), -1);  // the port, never a file
  // A refused device name is an ordinary failure and must not raise a critical error, which stands
  // for trouble with the drive.
  EXPECT_EQ(critical_error(), 0);
  reset_files();
}

TEST(Win32Printer, AFileDestinationTakesEachJobWhole) {
  TempDir d;
  ASSERT_FALSE(d.path.empty());
  std::string out = d / "print.txt";
  set_printer_destination(("file:" + out).c_str());
  EXPECT_TRUE(printer_ready());
  // Text is gathered by printer_put and delivered by printer_end_job. The second job must follow
  // the first in the file, so a job adds to the destination and does not overwrite it.
  printer_put("page one\r\n\f", 11);
  EXPECT_EQ(printer_end_job(), 0);
  printer_put("page two\r\n\f", 11);
  EXPECT_EQ(printer_end_job(), 0);
  EXPECT_EQ(read_file(out), "page one\r\n\fpage two\r\n\f");
  EXPECT_EQ(printer_end_job(), 0);  // an empty job sends nothing
  // A file that cannot be made is no printer that is ready, and its job fails.
  set_printer_destination(("file:" + d.path + "\\missing\\print.txt").c_str());
  // The directory "missing" does not exist, so the file cannot be made. The failure must show both
  // beforehand in printer_ready and at the end of the job.
  EXPECT_FALSE(printer_ready());
  printer_put("x", 1);
  EXPECT_EQ(printer_end_job(), -1);
}

TEST(Win32Printer, APrinterThatIsNotThereIsNotReadyAndItsJobFails) {
  set_printer_destination("printer:No Such Printer");
  EXPECT_FALSE(printer_ready());
  // Putting text is allowed even though the printer is not ready; the loss is reported when the
  // job ends.
  printer_put("x", 1);
  EXPECT_EQ(printer_end_job(), -1);
}

TEST(Win32Serial, APortThatIsNotThereSaysSo) {
  map_port(0, "");
  EXPECT_EQ(serial_open(0), -1);
  // Ports are counted from 0 in the calls and from 1 in messages, so port 0 is reported as COM1.
  EXPECT_STREQ(serial_error(), "COM1: no serial port is set (--com1 COMn, or com1 in [ports])");
  map_port(0, "COM9");  // no port of this machine (Wine maps none to it)
  EXPECT_EQ(serial_open(0), -1);
  EXPECT_STREQ(serial_error(), "COM9: no such port (vrc38t --list-ports lists them)");
  EXPECT_STREQ(serial_error_fix(), "plug the cable in, or set com1 in [ports] to a port that is there");
  char why[200];
  // The Windows error code is passed in directly, so the wording is checked without a port that
  // another program holds.
  serial_open_reason("COM3", ERROR_ACCESS_DENIED, why, sizeof why);
  EXPECT_STREQ(why, "Access is denied (another program has it)");
  map_port(1, "COM2");
  // Counts ports that have a name, whether or not they can be opened: COM9 failed above and still
  // counts beside COM2.
  EXPECT_EQ(mapped_ports(), 2);
  map_port(1, "");
  EXPECT_EQ(mapped_ports(), 1);
  // The port map is shared by the whole process, so port 0 is put back for the tests that follow.
  map_port(0, "");
}

}  // namespace
