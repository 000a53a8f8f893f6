// The program as installed: cmake --install into a temporary prefix, the Debian package
// unpacked into a temporary root, and the manual pages.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/pty_terminal.hpp"
#include "e2e/run_program.hpp"

namespace fs = std::filesystem;
using e2e::Ran;
using e2e::read_file;
using e2e::run;

namespace {

// A temporary directory, removed with all it holds.
struct TempDir {
  std::string path;
  TempDir() {
    char tmpl[] = "/tmp/vrc38t-install-XXXXXX";
    if (mkdtemp(tmpl)) path = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

// Whether a process runs the executable at path.
bool running(const std::string& path) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::error_code ec;
    if (fs::read_symlink(entry.path() / "exe", ec) == path) return true;
  }
  return false;
}

TEST(Installed, DemoReadsTheSimulatedRadioFromTheInstalledFilesAlone) {
  TempDir prefix;
  ASSERT_FALSE(prefix.path.empty());
  Ran install = run({CMAKE_COMMAND, "--install", VRC38T_BUILD_DIR, "--prefix", prefix.path});
  ASSERT_EQ(install.status, 0) << install.out;
  for (const char* file : {"bin/vrc38t", "bin/ht880-sim", "share/vrc38t/demo.eep",
                           "share/man/man1/vrc38t.1.gz", "share/man/man1/ht880-sim.1.gz"})
    EXPECT_TRUE(fs::exists(prefix.path + "/" + file)) << file;
  // Every file of data/ is installed as it is.
  for (const auto& entry : fs::directory_iterator(VRC38T_DATA_DIR)) {
    std::string name = entry.path().filename().string();
    EXPECT_EQ(read_file(prefix.path + "/share/vrc38t/" + name), read_file(entry.path().string())) << name;
  }

  // The installed demo image gets a tuning byte of its own, so the radio read shows where the
  // program took its image from.
  std::string image = read_file(prefix.path + "/share/vrc38t/demo.eep");
  ASSERT_EQ(image.size(), 1024u);
  image[0x3FF] = char(image[0x3FF] ^ 0x5A);
  std::ofstream(prefix.path + "/share/vrc38t/demo.eep", std::ios::binary) << image;

  e2e::Launch launch;
  launch.binary = prefix.path + "/bin/vrc38t";
  launch.args = {"--demo"};
  launch.env = {{"PATH", "/usr/bin:/bin"}};
  e2e::Terminal t(launch);
  e2e::to_main_screen(t);
  EXPECT_TRUE(running(prefix.path + "/bin/ht880-sim"));  // the simulator beside the program
  EXPECT_EQ(read_file(t.data_home() + "/vrc38t/demo-radio.eep"), image);
  e2e::read_radio(t);

  // What was read is the installed image: F4 saves it with its header.
  t.key(e2e::F4);
  ASSERT_TRUE(t.wait_text("Save file name : VRC38T.DAT"));
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_gone("Save file name"));
  ASSERT_TRUE(t.wait_gone("Please wait"));
  std::string saved = read_file(t.data_home() + "/vrc38t/A/VRC38T/DATA/VRC38T.DAT");
  ASSERT_EQ(saved.size(), 1074u);
  EXPECT_EQ(saved.substr(50 + 0x3F0), image.substr(0x3F0));
  e2e::leave(t);
  EXPECT_FALSE(running(prefix.path + "/bin/ht880-sim"));
}

TEST(Installed, DemoWithoutTheDataDirectorySaysWhereItLooked) {
  TempDir prefix;
  ASSERT_FALSE(prefix.path.empty());
  fs::create_directories(prefix.path + "/bin");
  fs::copy_file(VRC38T_BIN, prefix.path + "/bin/vrc38t");
  TempDir home;
  Ran r = run({prefix.path + "/bin/vrc38t", "--demo"}, {{"HOME", home.path}, {"XDG_DATA_HOME", home.path}});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("vrc38t: --demo: the program's data directory is missing (" + prefix.path +
                       "/bin/../share/vrc38t)"),
            std::string::npos)
      << r.out;
}

TEST(Package, TheDebianPackageUnpacksAndItsProgramsRunFromUsr) {
  TempDir dir;
  ASSERT_FALSE(dir.path.empty());
  Ran pack = run({CPACK_COMMAND, "--config", VRC38T_BUILD_DIR "/CPackConfig.cmake", "-B", dir.path + "/out"});
  ASSERT_EQ(pack.status, 0) << pack.out;
  std::string deb;
  for (const auto& entry : fs::directory_iterator(dir.path + "/out"))
    if (entry.path().filename().string().starts_with("vrc38t_" VRC38T_VERSION "_"))
      deb = entry.path().string();
  ASSERT_TRUE(deb.ends_with(".deb")) << pack.out;

  // dpkg-shlibdeps found the libraries the programs link.
  Ran depends = run({"dpkg-deb", "--field", deb, "Depends"});
  ASSERT_EQ(depends.status, 0) << depends.out;
  for (const char* library : {"libc6", "libserialport0", "libstdc++6"})
    EXPECT_NE(depends.out.find(library), std::string::npos) << depends.out;

  std::string root = dir.path + "/root";
  Ran unpack = run({"dpkg-deb", "-x", deb, root});
  ASSERT_EQ(unpack.status, 0) << unpack.out;
  for (const char* file :
       {"usr/share/vrc38t/demo.eep", "usr/share/man/man1/vrc38t.1.gz", "usr/share/man/man1/ht880-sim.1.gz"})
    EXPECT_TRUE(fs::exists(root + "/" + file)) << file;
  Ran version = run({root + "/usr/bin/vrc38t", "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "vrc38t " VRC38T_VERSION "\n");
  Ran help = run({root + "/usr/bin/ht880-sim", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: ht880-sim"), std::string::npos) << help.out;

  // The unpacked program finds its simulator and demo image under the same root.
  e2e::Launch launch;
  launch.binary = root + "/usr/bin/vrc38t";
  launch.args = {"--demo"};
  e2e::Terminal t(launch);
  e2e::to_main_screen(t);
  EXPECT_TRUE(running(root + "/usr/bin/ht880-sim"));
  e2e::leave(t);
}

// The options a program's --help lists.
std::set<std::string> help_options(const std::string& program) {
  std::string help = run({program, "--help"}).out;
  std::set<std::string> options;
  std::regex option("--[a-z0-9][a-z0-9-]*");
  for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it)
    options.insert(it->str());
  return options;
}

// Whether the page has an entry for the option: a heading line after .TP or .TQ, in bold,
// that names it ("--com1" is written \-\-com1 there).
bool has_entry(const std::string& page, const std::string& option) {
  std::string roff;
  for (char c : option) roff += c == '-' ? "\\-" : std::string(1, c);
  std::istringstream lines(page);
  std::string line, previous;
  for (; std::getline(lines, line); previous = line) {
    if ((previous != ".TP" && previous != ".TQ") || !line.starts_with(".B")) continue;
    for (size_t at = line.find(roff); at != std::string::npos; at = line.find(roff, at + 1)) {
      size_t end = at + roff.size();
      if (line[at - 1] == ' ' && (end == line.size() || line[end] == ' ' || line[end] == '"')) return true;
    }
  }
  return false;
}

TEST(ManPages, RenderWithoutWarningsAndHaveAnEntryForEveryOption) {
  const struct {
    const char* page;
    const char* program;
  } pages[] = {{"vrc38t.1", VRC38T_BIN}, {"ht880-sim.1", HT880_SIM_BIN}};
  for (const auto& p : pages) {
    SCOPED_TRACE(p.page);
    std::string path = VRC38T_SOURCE_DIR "/man/" + std::string(p.page);
    Ran groff = run({"groff", "-ww", "-z", "-man", path});
    EXPECT_EQ(groff.status, 0);
    EXPECT_EQ(groff.out, "");
    std::string page = read_file(path);
    std::set<std::string> options = help_options(p.program);
    EXPECT_GT(options.size(), 2u);
    for (const std::string& option : options) EXPECT_TRUE(has_entry(page, option)) << option;
  }
}

}  // namespace
