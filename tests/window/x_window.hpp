// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window harness: a private X server (Xvfb), the real program in a window on it, real X key
// events sent with xdotool, and the window read back from its pixels.
//
//   xwin::Server x;                              // Xvfb on a display number it picks itself
//   if (!x.ok()) GTEST_SKIP() << x.why();        // skipped only when Xvfb is not installed
//   xwin::Program p(x);                          // vrc38t --window on it
//   ASSERT_TRUE(p.wait_text("Press any key"));   // polls screenshots against a deadline
//   p.key("Return");                             // xdotool key Return
//   p.key_down("Shift_L"); ... p.key_up("Shift_L");
//   xwin::Shot s = p.shot();                     // the window's pixels (XGetImage)
//   EXPECT_EQ(s.cell(0, 0).ch, 0xC9);            // each cell read back through the font's glyphs
//
// Reading a cell: the dots of a 9 x 16 cell at the window's scale, each one colour of the VGA
// palette, two colours at most, and their pattern one of the font's glyphs (the ninth column as
// the VGA draws it). The font is the one the program loads, read with its loader.
//
// Each Program has its own temporary HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and working directory,
// removed at the end; the X server listens on Linux's abstract socket only and keeps no lock
// file (as root), so nothing is written outside the test's directories.
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "host/window/font.hpp"

struct _XDisplay;

namespace xwin {

constexpr int WAIT_MS = 20000;

// Xlib's types, without Xlib's macros (None, Bool, Status) in the tests.
using Display = _XDisplay;
using Window = unsigned long;

struct Server {
  Server();
  ~Server();  // the X server ends; its clients' windows with it
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;
  bool ok() const { return dpy_ != nullptr; }
  const std::string& why() const { return why_; }  // when not ok
  bool installed() const { return installed_; }    // false: the tests skip
  // The screen is 1500 x 1000: the page fits at 1x with room, at 2x on the whole screen.
  static constexpr int WIDTH = 1500, HEIGHT = 1000;
  const std::string& name() const { return name_; }  // ":N"
  Display* display() const { return dpy_; }
  // The test plays a window manager of the desktop standards from now on: it names itself on
  // the root window (_NET_SUPPORTING_WM_CHECK), and its part is the test's (wait_fullscreen_request).
  void play_window_manager();

 private:
  pid_t pid_ = -1;
  std::string name_, why_;
  Display* dpy_ = nullptr;
  bool installed_ = false;
};

// A cell read back: the character byte whose glyph the dots show (-1: none does), and the palette
// indices of its foreground and background (fg -1 when the cell is all background).
struct Cell {
  int ch, fg, bg;
};

// The window's pixels as 0xRRGGBB, and where the page is in them.
struct Shot {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  int scale = 1, x0 = 0, y0 = 0;
  const ConsoleFont* font = nullptr;

  uint32_t pixel(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  // The colour of dot (dx, dy) of a cell, or -1 when its scale x scale pixels differ.
  int64_t dot(int col, int row, int dx, int dy) const;
  Cell cell(int col, int row) const;
  std::string row(int y) const;  // UTF-8, '?' for a cell no glyph matches
  std::string text() const;      // every row, '\n' after each
  // The dots of a cell that differ from the glyph of ch in the colours of attr (bit 7 ignored),
  // the ninth column as the VGA draws it; 0 when the cell shows exactly that.
  int mismatches(int col, int row, uint8_t ch, uint8_t attr) const;
};

struct Launch {
  std::vector<std::string> args{"--window"};             // after the program's name
  std::vector<std::pair<std::string, std::string>> env;  // set in its environment
  // Files written before the program starts, by path within the test's directory.
  std::vector<std::pair<std::string, std::string>> files;
  bool terminal = false;  // started in a pseudo-terminal (else standard input is /dev/null)
  std::string binary = VRC38T_BIN;
};

struct Program {
  explicit Program(Server& x, const Launch& launch = Launch{});
  ~Program();  // kills the program if it still runs; removes the temporary directories
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The program's window, once it is mapped and painted; it then has the keyboard focus.
  bool wait_window(int ms = WAIT_MS);
  Window window() const { return window_; }

  // Real X key events through xdotool (X keysym names: "Return", "Alt_L", "F3", "a", or key
  // codes as numbers: "29").
  void key(const std::string& keysym);
  void key_down(const std::string& keysym);
  void key_up(const std::string& keysym);
  // The key code of the key that types a keysym in the keyboard layout now.
  int keycode_of(const std::string& keysym);
  // The X server's keyboard layout (setxkbmap); false when it cannot be set.
  bool set_layout(const std::string& layout);
  // Bytes typed into the pseudo-terminal the program was started in (Launch::terminal).
  void type_in_terminal(const std::string& bytes);
  // The window manager's close request (WM_DELETE_WINDOW), as the title bar's close button sends.
  void close_request();
  // The window's size changes, at the top left of the screen (as a window manager changes it).
  void resize(int width, int height);
  // The window asked the window manager (_NET_WM_STATE) to show it on the whole screen, or no
  // longer: the test plays the window manager's part. False after the deadline.
  bool wait_fullscreen_request(bool on, int ms = WAIT_MS);

  Shot shot();
  std::string row(int y) { return shot().row(y); }
  std::string text() { return shot().text(); }
  // Wait until the text shows anywhere / in row y / nowhere, or the check holds; false after
  // the deadline (the window's text is printed to the test log then).
  // The window's size as the X server has it.
  std::pair<int, int> size();
  bool wait_text(const std::string& text, int ms = WAIT_MS);
  bool wait_row(int y, const std::string& text, int ms = WAIT_MS);
  bool wait_gone(const std::string& text, int ms = WAIT_MS);
  bool wait_shot(bool (*done)(const Shot&, const void*), const void* arg, const std::string& what,
                 int ms = WAIT_MS);

  bool wait_exit(int ms = WAIT_MS);
  bool exited();
  int exit_code();  // -1 when it ended by a signal or still runs
  void signal(int sig);
  pid_t pid() const { return pid_; }
  // What the program and the processes it started wrote to their standard error (and, in a
  // pseudo-terminal, to it).
  std::string output();

  std::string dir() const { return dir_; }
  std::string cwd() const { return dir_ + "/cwd"; }
  std::string data_home() const { return dir_ + "/data"; }

 private:
  bool run(const std::vector<std::string>& argv);  // a tool on the X server; true when it succeeded
  void xdotool(const std::vector<std::string>& args);
  void drain_terminal();

  Server& x_;
  std::string dir_;
  pid_t pid_ = -1;
  int status_ = 0;
  bool exited_ = false;
  int master_ = -1;  // the pseudo-terminal's side of the test
  std::string terminal_out_;
  Window window_ = 0;
  ConsoleFont font_{};
};

// The whole content of a file, "" when there is none.
std::string read_file(const std::string& path);
// The top-level windows of the display whose _NET_WM_PID is pid.
std::vector<Window> windows_of(Display* dpy, pid_t pid);

}  // namespace xwin
