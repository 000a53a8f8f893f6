// SPDX-License-Identifier: GPL-3.0-or-later
// The real program in a pseudo-terminal: the start screen, leaving with F3, a shell that cannot start.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "e2e/pty_terminal.hpp"

namespace fs = std::filesystem;
using e2e::Terminal;

using e2e::cells;
using e2e::leave;
using e2e::read_file;
using e2e::to_main_screen;

namespace {

// A directory of the test's own, for the shell scripts the program is given as $SHELL.
struct ScriptDir : e2e::TempDir {
  ScriptDir() : TempDir("shell") {}
  std::string script(const std::string& name, const std::string& body) {
    std::string file = path + "/" + name;
    std::ofstream(file) << "#!/bin/sh\n" << body;
    chmod(file.c_str(), 0755);
    return file;
  }
};

// From the start screen to Go to dos of the File menu.
void go_to_dos(Terminal& t) {
  ASSERT_NO_FATAL_FAILURE(to_main_screen(t));
  t.tap_alt();
  ASSERT_TRUE(t.wait_text("Go to dos"));
  t.type("g");
}

TEST(AppE2E, StartScreenTextsAtTheirRowsAndColumns) {
  Terminal t;
  ASSERT_TRUE(t.wait_text("Press any key to start."));
  EXPECT_EQ(cells(t, 22, 5, 34), "VRC-38T RADIO PROGRAMMING SOFTWARE");
  EXPECT_EQ(cells(t, 22, 7, 28), "    FOR HT-880U SERIES RADIO");
  EXPECT_EQ(cells(t, 22, 11, 22), "       VERSION    1.00");
  EXPECT_EQ(cells(t, 22, 12, 28), "       RELEASE    06/01/1999");
  EXPECT_EQ(cells(t, 22, 20, 29), "      Press any key to start.");
  EXPECT_EQ(t.cell(0, 0).chars[0], 0x2554u);    // ╔
  EXPECT_EQ(t.cell(79, 0).chars[0], 0x2557u);   // ╗
  EXPECT_EQ(t.cell(0, 24).chars[0], 0x255Au);   // ╚
  EXPECT_EQ(t.cell(79, 24).chars[0], 0x255Du);  // ╝
  EXPECT_EQ(t.cell(0, 10).chars[0], 0x2551u);   // ║
  EXPECT_FALSE(t.cursor_visible());
  EXPECT_TRUE(t.alternate_screen());
}

TEST(AppE2E, AnyKeyLeadsOnAndF3OkEndsWithTheTerminalRestored) {
  Terminal t;
  ASSERT_TRUE(t.wait_text("Press any key to start."));
  t.type("x");
  ASSERT_TRUE(t.wait_row(24, "Arrows:Move  Alt:Menu"));
  EXPECT_EQ(t.row(5).find("VRC-38T RADIO"), std::string::npos);
  ASSERT_NO_FATAL_FAILURE(leave(t));
  EXPECT_EQ(t.exit_code(), 0);
  EXPECT_EQ(t.restore_problem(), "");
  std::string bk = read_file(t.config_home() + "/vrc38t/VRC38T.BK");
  ASSERT_EQ(bk.size(), 80u);
  EXPECT_EQ(bk[10], 1);  // no settings file at start: Black & White
  EXPECT_EQ(bk.substr(12, 14), "A:\\VRC38T\\DATA");
}

// The settings file is the configuration directory's, wherever the program is started: one in
// the directory it starts in is neither read nor written.
TEST(AppE2E, TheSettingsFileIsKeptInTheConfigurationDirectory) {
  std::string colour(80, '\0');
  colour.replace(0, 10, "\x17\x61\x52\x23\x34\x45\x76\x77\x0C\x08");
  colour[10] = 0;  // Color
  const struct {
    const char* what;
    bool xdg;  // XDG_CONFIG_HOME set, else ~/.config
  } cases[] = {{"XDG_CONFIG_HOME", true}, {"~/.config", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::Launch launch;
    launch.files = {{"cwd/VRC38T.BK", colour}};
    if (!c.xdg) launch.unset = {"XDG_CONFIG_HOME"};
    Terminal t(launch);
    std::string dir = c.xdg ? t.config_home() + "/vrc38t" : t.home() + "/.config/vrc38t";
    ASSERT_NO_FATAL_FAILURE(to_main_screen(t));
    ASSERT_NO_FATAL_FAILURE(leave(t));
    std::string bk = read_file(dir + "/VRC38T.BK");
    ASSERT_EQ(bk.size(), 80u);
    EXPECT_EQ(bk[10], 1);  // the file in the starting directory was not read: Black & White
    EXPECT_EQ(read_file(t.cwd() + "/VRC38T.BK"), colour);
    EXPECT_EQ(std::distance(fs::directory_iterator(t.cwd()), fs::directory_iterator()), 1);
  }
}

TEST(AppE2E, CancelInTheExitConfirmationKeepsTheProgramRunning) {
  Terminal t;
  ASSERT_NO_FATAL_FAILURE(to_main_screen(t));
  t.key(e2e::F3);
  ASSERT_TRUE(t.wait_text("Return to Dos !"));
  t.type("c");
  ASSERT_TRUE(t.wait_gone("Return to Dos !"));
  EXPECT_FALSE(t.exited());
  t.key(e2e::F3);
  ASSERT_TRUE(t.wait_text("Return to Dos !"));
  t.type("o");
  ASSERT_TRUE(t.wait_exit());
  EXPECT_EQ(t.restore_problem(), "");
}

TEST(AppE2E, AShellThatCannotStartShowsTheBox) {
  ScriptDir dir;
  e2e::Launch launch;
  launch.env = {{"SHELL", dir.path + "/no-such-shell"}};
  Terminal t(launch);
  ASSERT_NO_FATAL_FAILURE(go_to_dos(t));
  ASSERT_TRUE(t.wait_row(3, "Can not go to DOS."));
  EXPECT_NE(t.row(7).find("Can not found 'command.com'."), std::string::npos);
  EXPECT_TRUE(t.alternate_screen());
  t.key(e2e::ENTER);
  ASSERT_TRUE(t.wait_row(24, "Arrows:Move  Alt:Menu"));
  EXPECT_EQ(t.screen().find("Can not go to DOS."), std::string::npos);
  ASSERT_NO_FATAL_FAILURE(leave(t));
}

}  // namespace
