// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The end-to-end harness: a real program in a pseudo-terminal, its output decoded by libvterm
// into a screen the test reads, keys sent as a terminal sends them.
//
//   e2e::Terminal t;                              // starts VRC38T_BIN at 80x25, legacy keyboard
//   ASSERT_TRUE(t.wait_text("Press any key"));    // polls the output against a deadline
//   t.key(e2e::ENTER);
//   t.tap_alt();                                  // F12 here; Alt pressed and released in kitty
//   ASSERT_TRUE(t.wait_row(1, "Load"));
//   t.key(e2e::F3); t.key(e2e::ENTER);
//   ASSERT_TRUE(t.wait_exit());
//   EXPECT_EQ(t.exit_code(), 0);
//   EXPECT_EQ(t.restore_problem(), "");           // alternate screen left, kitty popped, ...
//
// Each Terminal has its own temporary HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and working
// directory, removed at the end, so no test touches the user's files. As a terminal it answers
// the queries the program makes at start: CSI c (primary device attributes) always, and CSI ? u
// (the kitty keyboard protocol's flags) only when it plays a kitty terminal. Nothing reads the
// program's output behind the test's back: every wait and every read of the screen first takes
// what the program has written.
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>
#include <vterm.h>

namespace e2e {

// Generous: a loaded two-core machine running the sanitizer build.
constexpr int WAIT_MS = 20000;

enum Keyboard { LEGACY, KITTY };

// What the emulated terminal shows besides the cells.
struct ScreenModes {
  bool cursor_visible = true;
  bool alternate = false;  // the alternate screen is up
};

struct Launch {
  Keyboard keyboard = LEGACY;
  std::vector<std::string> args;                         // after the program's name
  std::vector<std::pair<std::string, std::string>> env;  // set in the program's environment
  std::vector<std::string> unset;                        // removed from it
  // Files written before the program starts, by path within the test's temporary directory
  // ("config/vrc38t/VRC38T.BK", "cwd/X.TXT"), with their bytes.
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> dirs;  // directories made before it starts, by path as above
  int cols = 80, rows = 25;
  bool nonblocking = false;  // the terminal's open file left non-blocking, as some programs leave it
  std::string binary = VRC38T_BIN;
  // Run as this user (with its own group and no others), the temporary directories made its
  // own and the program a copy in them (reachable_copy); -1 for the test's user. Only root can
  // drop to another user.
  int user = -1;
};

// Keys a terminal sends as sequences.
enum Key {
  F1 = 1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  UP,
  DOWN,
  LEFT,
  RIGHT,
  HOME,
  END,
  PGUP,
  PGDN,
  INS,
  DEL,
  ENTER,
  ESC,
  TAB,
  BACKTAB,
  BACKSPACE,
  SPACE,
};
// Modifiers held with a key, or pressed alone (kitty).
enum Mod { SHIFT = 1, ALT = 2, CTRL = 4 };

struct Terminal {
  explicit Terminal(const Launch& launch = Launch{});
  ~Terminal();  // kills the program if it still runs; removes the temporary directories
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Input, as the terminal (legacy xterm or kitty with flags 27) sends it.
  void key(Key k, int mods = 0);
  void type(const std::string& text);   // printable ASCII, one key each
  void chord(char c, int mods);         // a character key with Alt or Ctrl (or Shift)
  void tap_alt();                       // legacy: F12; kitty: Alt pressed and released alone
  void press(int mod);                  // kitty only: a modifier key goes down
  void release(int mod);                // and comes up
  void send(const std::string& bytes);  // raw bytes

  // The screen. Rows are UTF-8 text, a blank cell a space.
  std::string row(int y);
  std::string screen();  // every row, '\n' after each
  VTermScreenCell cell(int x, int y);
  VTermPos cursor();
  bool cursor_visible();
  bool alternate_screen();  // the program's screen is up (not the normal one)
  // Wait until the text shows anywhere / in row y / nowhere; false after the deadline
  // (the screen is printed to the test log then).
  bool wait_text(const std::string& text, int ms = WAIT_MS);
  bool wait_row(int y, const std::string& text, int ms = WAIT_MS);
  bool wait_gone(const std::string& text, int ms = WAIT_MS);

  // The program.
  void resize(int cols, int rows);  // the terminal changes size (SIGWINCH)
  // The same while the terminal is slow: what the program writes next finds no room until the
  // test reads again (its side of the pty is filled with NULs first, which a terminal ignores).
  void resize_while_output_blocked(int cols, int rows);
  void signal(int sig);
  // The program is stopped (SIGSTOP) while a shell has the terminal, which puts it back in
  // cooked mode and clears the screen; then it is continued (SIGCONT).
  void stop_and_continue();
  // SIGTSTP to the terminal's foreground process group, as a shell's job control sends it; true
  // once that group has stopped. Only a program started by a job-control shell (which then puts
  // it in the foreground again) can stop: the kernel drops the stop for an orphaned group.
  bool suspend();
  bool wait_exit(int ms = WAIT_MS);
  bool exited();
  int exit_code();              // the exit status, -1 when it ended by a signal or still runs
  int exit_signal();            // the signal that ended it, 0 otherwise
  const std::string& output();  // every byte the program wrote
  // After the program has ended: "" when it left the terminal as it found it (alternate screen
  // left, the kitty keyboard mode popped, cursor shown, cooked mode with echo), else what is wrong.
  std::string restore_problem();
  // The same while it is stopped (or in the shell escape).
  std::string modes_problem();

  // The temporary directories the program sees.
  std::string home() const { return dir_ + "/home"; }
  std::string config_home() const { return dir_ + "/config"; }
  std::string data_home() const { return dir_ + "/data"; }
  std::string cwd() const { return dir_ + "/cwd"; }

 private:
  void feed(const char* bytes, size_t n);
  void answer_queries();
  bool read_some(int ms);
  void reap();
  void send_key(Key k, int mods, int event);
  void send_modifier(int mod, bool down);
  bool wait_until(int ms, bool (*done)(Terminal*, const void*), const void* arg, const std::string& what);

  Keyboard keyboard_;
  std::string dir_;
  int master_ = -1;
  pid_t pid_ = -1;
  int status_ = 0;
  bool exited_ = false;
  bool start_failed_ = false;  // the program never ran (reported as a failure at once)
  std::string out_;
  size_t scanned_ = 0;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  ScreenModes modes_;
};

// A copy of binary in dir (made, mode 0755), with the program's data beside it as vrc38t-data, for
// a test that runs it as another user, who may not reach the build tree (a clone in a home of
// mode 0700); dir's parents must be reachable. Returns the copy's path.
std::string reachable_copy(const std::string& binary, const std::string& dir);

// The whole content of a file the program wrote, "" when there is none.
std::string read_file(const std::string& path);

// A directory of the test's own (/tmp/vrc38t-WHAT-XXXXXX, or in another parent), removed with all
// it holds; path is "" when it could not be made.
struct TempDir {
  std::string path;
  explicit TempDir(const std::string& what, const std::string& parent = "/tmp");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// From the start screen to the main screen.
void to_main_screen(Terminal& t);
// F3 and Ok: the program ends (with status 0).
void leave(Terminal& t);
// The menu bar, the pull-down (File 0 .. Help 5), then the item with the hot letter. The bar
// opens on the pull-down last used; each Right waits for the next one, so a slow program is
// never sent past the one wanted.
constexpr int FILE_MENU = 0, PROGRAM_MENU = 3, SETUP_MENU = 4;
void menu_item(Terminal& t, int pulldown, const char* letter);
void program_item(Terminal& t, const char* letter);
// Program, Read from radio, Ok.
void start_read(Terminal& t);
// A whole read, up to the main screen with the radio's channels (the demo radio's first one).
void read_radio(Terminal& t);
// F4 and Ok: the edit data saved as VRC38T.DAT; returns the file's bytes (from drive A: under
// the test's data directory).
std::string save_with_f4(Terminal& t);
// File, Load, the data path, the file named: the main screen shows it.
void load_file(Terminal& t, const std::string& name);
// Program, Write to radio, Ok, and the notice that it is done.
void write_radio(Terminal& t);
// Rows 0..22 and 24 of the screen: all but the clock's row, which moves on by itself.
std::string without_clock(Terminal& t);
// The characters of n cells from (x, y); anything outside ASCII as '?'.
std::string cells(Terminal& t, int x, int y, int n);

}  // namespace e2e
