// SPDX-License-Identifier: GPL-3.0-or-later
// The program in its window on a private X server: real X key events, the window's pixels read
// back through the font, closing the window, signals, the speaker, the shell and the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "host/window/raster.hpp"
#include "window/x_window.hpp"

namespace {

using xwin::Cell;
using xwin::Launch;
using xwin::Program;
using xwin::Server;
using xwin::Shot;

const char START[] = "Press any key to start.";
const char MAIN[] = "Alt:Menu";
const char FILE_MENU[] = "Save(=F4)";
const char EXIT_QUESTION[] = "Return to Dos !";

// The window tests need Xvfb; without it they are skipped, with it they must pass.
#define NEED_XVFB(x)                                 \
  do {                                               \
    if (!(x).installed()) GTEST_SKIP() << (x).why(); \
    ASSERT_TRUE((x).ok()) << (x).why();              \
  } while (0)

// Settings of a colour display: the colour mode byte (10) says colour, the paths are the defaults.
std::string colour_settings() {
  std::string bk(80, '\0');
  bk.replace(0, 10, "\x1f\x1e\x70\x1f\x70\x4f\x70\x3f\x1e\x08");
  bk.replace(12, 14, "A:\\VRC38T\\DATA");
  bk.replace(40, 9, "A:\\VRC38T");
  return bk;
}

Launch coloured() {
  Launch l;
  l.files = {{"config/vrc38t/VRC38T.BK", colour_settings()}};
  return l;
}

void to_main_screen(Program& p) {
  ASSERT_TRUE(p.wait_window());
  ASSERT_TRUE(p.wait_text(START));
  p.key("Return");
  ASSERT_TRUE(p.wait_row(24, MAIN));
}

void exit_program(Program& p) {
  p.key("F3");
  ASSERT_TRUE(p.wait_text(EXIT_QUESTION));
  p.key("Return");
  ASSERT_TRUE(p.wait_exit());
  EXPECT_EQ(p.exit_code(), 0) << p.output();
}

// Waits until the main screen is drawn at the scale.
bool wait_main_screen_at(Program& p, int scale, const std::string& what) {
  return p.wait_shot(
      [](const Shot& s, const void* sc) {
        return s.scale == *static_cast<const int*>(sc) && s.row(24).find(MAIN) != std::string::npos;
      },
      &scale, what);
}

// Channel 1's receive field, highlighted while it is the field the channel table is on.
bool receive_field_highlighted(const Shot& s) { return s.cell(15, 7).bg == 7; }

// X key events as a PC keyboard makes them: a lone tap of Alt opens the menu bar, Esc closes it;
// Shift held shows the status row's Shift text; a key typed while Ctrl is held waits until Ctrl
// is let go.
TEST(Window, RealKeyEventsWorkAsOnAPc) {
  Server x;
  NEED_XVFB(x);
  Program p(x, coloured());
  ASSERT_NO_FATAL_FAILURE(to_main_screen(p));
  p.key("Alt_L");
  ASSERT_TRUE(p.wait_text(FILE_MENU));
  p.key("Escape");
  ASSERT_TRUE(p.wait_gone(FILE_MENU));
  ASSERT_TRUE(p.wait_row(24, MAIN));

  p.key_down("Shift_L");
  ASSERT_TRUE(p.wait_row(24, "F10:Del"));
  EXPECT_EQ(p.row(24).substr(0, 2), "S+");
  p.key_up("Shift_L");
  ASSERT_TRUE(p.wait_row(24, MAIN));

  ASSERT_TRUE(receive_field_highlighted(p.shot()));
  std::string clock = p.row(23);
  p.key_down("Control_L");
  p.key("Return");  // Ctrl+Enter is Enter: it moves to the next field, once Ctrl is up
  // The program goes on meanwhile (its clock changes), the key waits.
  ASSERT_TRUE(p.wait_shot(
      [](const Shot& s, const void* c) { return s.row(23) != *static_cast<const std::string*>(c); }, &clock,
      "the clock to change"));
  EXPECT_TRUE(receive_field_highlighted(p.shot()));
  p.key_up("Control_L");
  ASSERT_TRUE(p.wait_shot([](const Shot& s, const void*) { return !receive_field_highlighted(s); }, nullptr,
                          "the next field"));
  ASSERT_NO_FATAL_FAILURE(exit_program(p));
}

// F12 still stands for a tap of Alt; F11 is the window's own (full screen and back), never the
// program's: the window asks the window manager, which the test plays, and fills the screen it
// is given at the largest whole scale.
TEST(Window, F12TapsAltAndF11IsTheWindowsFullScreen) {
  Server x;
  NEED_XVFB(x);
  x.play_window_manager();
  Program p(x);
  ASSERT_NO_FATAL_FAILURE(to_main_screen(p));
  p.key("F12");
  ASSERT_TRUE(p.wait_text(FILE_MENU));
  p.key("F12");  // back one level: the menu closes
  ASSERT_TRUE(p.wait_gone(FILE_MENU));
  std::pair<int, int> before = p.size();
  p.key("F11");
  ASSERT_TRUE(p.wait_fullscreen_request(true));
  p.resize(Server::WIDTH, Server::HEIGHT);
  ASSERT_TRUE(wait_main_screen_at(p, 2, "the page at 2x on the whole screen"));
  Shot s = p.shot();
  EXPECT_EQ(s.x0, 30);
  EXPECT_EQ(s.y0, 100);
  p.key("F11");
  ASSERT_TRUE(p.wait_fullscreen_request(false));
  p.resize(before.first, before.second);
  ASSERT_TRUE(wait_main_screen_at(p, 1, "the page at 1x again"));
  EXPECT_EQ(p.text().find(FILE_MENU), std::string::npos);
  ASSERT_NO_FATAL_FAILURE(exit_program(p));
}

// Without a window manager nobody answers F11's request: the window stays as it is, the whole
// page in it, and F11 again asks for nothing new.
TEST(Window, F11WithoutAWindowManagerLeavesThePageWhole) {
  Server x;
  NEED_XVFB(x);
  Program p(x);
  ASSERT_NO_FATAL_FAILURE(to_main_screen(p));
  std::pair<int, int> before = p.size();
  for (int i = 0; i < 2; i++) {
    p.key("F11");
    p.key("F12");  // the menu bar opens and closes: F11 had its turn
    ASSERT_TRUE(p.wait_text(FILE_MENU));
    p.key("F12");
    ASSERT_TRUE(p.wait_gone(FILE_MENU));
    Shot s = p.shot();
    EXPECT_EQ(p.size(), before);
    EXPECT_EQ(s.scale, 1);
    EXPECT_NE(s.row(24).find(MAIN), std::string::npos) << s.text();
    EXPECT_EQ(s.cell(0, 1).ch, 0xC9) << "the frame's top left corner";
    EXPECT_EQ(s.cell(79, 23).ch, 0xBC) << "and its bottom right one";
  }
  ASSERT_NO_FATAL_FAILURE(exit_program(p));
}

// Another keyboard layout types its own characters: on a German keyboard the keys where the US
// one has Y and Z type Z and Y, and AltGr with Q types @ (AltGr alone is no tap of Alt).
TEST(Window, AnotherKeyboardLayoutTypesItsOwnCharacters) {
  Server x;
  NEED_XVFB(x);
  Program p(x);
  ASSERT_NO_FATAL_FAILURE(to_main_screen(p));
  int us_y = p.keycode_of("y"), us_z = p.keycode_of("z"), us_q = p.keycode_of("q");
  ASSERT_TRUE(p.set_layout("de")) << "setxkbmap (x11-xkb-utils, which Xvfb needs)";
  int alt_gr = p.keycode_of("ISO_Level3_Shift");
  ASSERT_NE(alt_gr, 0);
  p.key("Alt_L");
  ASSERT_TRUE(p.wait_text("save As"));
  p.key("a");
  ASSERT_TRUE(p.wait_text("Drive & Path : "));
  p.key(std::to_string(us_y));
  p.key(std::to_string(us_z));
  p.key_down(std::to_string(alt_gr));
  p.key(std::to_string(us_q));
  p.key_up(std::to_string(alt_gr));
  ASSERT_TRUE(p.wait_text("Drive & Path : ZY@"));
  p.key("Escape");
  ASSERT_TRUE(p.wait_gone("Drive & Path"));
  ASSERT_NO_FATAL_FAILURE(exit_program(p));
}

// The demo radio, the serial line and the files work in the window as in the terminal: the
// progress of a whole read is shown while it runs, the radio's channels come, F4 saves them.
TEST(Window, TheDemoRadioIsReadAndItsDataSaved) {
  Server x;
  NEED_XVFB(x);
  Launch l;
  l.args = {"--window", "--demo"};
  Program p(x, l);
  ASSERT_NO_FATAL_FAILURE(to_main_screen(p));
  p.key("Alt_L");
  ASSERT_TRUE(p.wait_row(24, "Enter:Select"));
  for (int i = 0; i < 6 && p.row(2).find("Read from radio") == std::string::npos; i++) {
    std::string before = p.row(2);
    p.key("Right");
    ASSERT_TRUE(p.wait_shot(
        [](const Shot& s, const void* b) { return s.row(2) != *static_cast<const std::string*>(b); }, &before,
        "the next pull-down"));
  }
  ASSERT_TRUE(p.wait_text("Read from radio"));
  p.key("r");
  ASSERT_TRUE(p.wait_text("Read data from the radio."));
  p.key("Return");
  ASSERT_TRUE(p.wait_text("Block"));  // drawn while the blocks come
  ASSERT_TRUE(p.wait_text("Done reading the radio data."));
  p.key("Return");
  ASSERT_TRUE(p.wait_row(7, "146.52"));
  p.key("F4");
  ASSERT_TRUE(p.wait_text("Save file name : VRC38T.DAT"));
  p.key("Return");
  ASSERT_TRUE(p.wait_gone("Save file name"));
  ASSERT_NO_FATAL_FAILURE(exit_program(p));
  EXPECT_EQ(xwin::read_file(p.data_home() + "/vrc38t/A/VRC38T/DATA/VRC38T.DAT").empty(), false);
}

// [display] window = true opens the window without --window.
TEST(Window, TheSettingOpensTheWindow) {
  Server x;
  NEED_XVFB(x);
  Launch l;
  l.args = {};
  l.files = {{"config/vrc38t/vrc38t.toml", "[display]\nwindow = true\n"}};
  Program p(x, l);  // standard input is no terminal: the terminal could not start
  ASSERT_NO_FATAL_FAILURE(to_main_screen(p));
  ASSERT_NO_FATAL_FAILURE(exit_program(p));
}

// The pixels of known cells are the font's glyphs in the colours of their attributes: the
// frame's corner and a line that joins its neighbour (white on blue), a letter, the inverted
// highlight of channel 1; at the window's size (the largest whole scale, in the middle) as it
// is resized.
TEST(Window, CellsAreTheFontsGlyphsInTheirColoursAtEveryScale) {
  Server x;
  NEED_XVFB(x);
  Program p(x, coloured());
  ASSERT_NO_FATAL_FAILURE(to_main_screen(p));
  struct {
    int col, row;
    uint8_t ch, attr;
  } cells[] = {
      {0, 1, 0xC9, 0x1F},  // ╔
      {1, 1, 0xCD, 0x1F},  // ═, its ninth column drawn
      {5, 2, 'H', 0x1F},   // of HT-880U
      {11, 7, '1', 0x70},  // the highlighted channel number
  };
  for (int scale : {1, 2}) {
    if (scale == 2) {
      p.resize(1480, 850);  // 2x, with 20 and 25 pixels around
      ASSERT_TRUE(wait_main_screen_at(p, 2, "the page at 2x"));
    }
    Shot s = p.shot();
    ASSERT_EQ(s.scale, scale);
    for (const auto& c : cells)
      EXPECT_EQ(s.mismatches(c.col, c.row, c.ch, c.attr), 0) << c.col << "," << c.row;
    EXPECT_GT(s.mismatches(5, 2, 'I', 0x1F), 0);  // the check can fail
    EXPECT_GT(s.mismatches(11, 7, '1', 0x1F), 0);
    if (scale == 2) {
      EXPECT_EQ(s.x0, 20);
      EXPECT_EQ(s.y0, 25);
      EXPECT_EQ(s.pixel(0, 0), 0u);  // black around the page
      EXPECT_EQ(s.pixel(1479, 849), 0u);
    }
  }
}

// The scan lines of a cell that show the cursor: those all in the foreground where the glyph of
// ch in attr has background dots; -1, -1 when none (the cursor's off phase).
std::pair<int, int> cursor_lines_in(const Shot& s, int col, int row, uint8_t ch, uint8_t attr) {
  int first = -1, last = -1;
  for (int y = 0; y < s.font->height; y++) {
    bool all_fg = true;
    for (int dx = 0; dx < 9; dx++)
      all_fg = all_fg && s.dot(col, row, dx, y) == int64_t(VGA_PALETTE[attr & 0x0F]);
    unsigned bits = unsigned(s.font->glyphs[ch][y]) << 1;
    if (all_fg && bits != 0x1FE) {
      if (first < 0) first = y;
      last = y;
    }
  }
  return {first, last};
}

// The line editor's cursor blinks at the VGA's rate in the shapes the program sets: a block while
// it overwrites, an underline of the cell's last two lines while it inserts.
TEST(Window, TheCursorBlinksInTheProgramsShapes) {
  Server x;
  NEED_XVFB(x);
  Program p(x);
  ASSERT_NO_FATAL_FAILURE(to_main_screen(p));
  p.key("Alt_L");
  ASSERT_TRUE(p.wait_text("save As"));
  p.key("a");
  ASSERT_TRUE(p.wait_text("Drive & Path : "));
  const int col = 33, row = 5;  // on the A of A:\\VRC38T\\DATA
  struct {
    const char* key;
    std::pair<int, int> shape;
    uint8_t attr;
  } steps[] = {
      {"", {1, 15}, 0x07},         // shown, overwriting: gray on black
      {"Insert", {14, 15}, 0x70},  // editing, inserting: the input colour
  };
  for (const auto& step : steps) {
    if (*step.key) p.key(step.key);
    // Shots until the cursor has come and gone a few times (the first shots may still show the
    // field before the key).
    int on = 0, off = 0, changes = 0, wrong = 0;
    bool last_on = false;
    auto t = std::chrono::steady_clock::now();
    double first_change_ms = 0, last_change_ms = 0;
    for (int i = 0; i < 400 && changes < 4; i++, usleep(15000)) {
      Shot s = p.shot();
      std::pair<int, int> lines = cursor_lines_in(s, col, row, 'A', step.attr);
      bool now_on = lines.first >= 0;
      if (on + off == 0 &&
          ((now_on && lines != step.shape) || (!now_on && s.mismatches(col, row, 'A', step.attr))))
        continue;
      if ((now_on && lines != step.shape) || (!now_on && s.mismatches(col, row, 'A', step.attr) != 0)) {
        wrong++;  // neither the cursor's shape nor the cell as it is
        continue;
      }
      if (on + off > 0 && now_on != last_on) {
        double at = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
        if (changes++ == 0) first_change_ms = at;
        last_change_ms = at;
      }
      last_on = now_on;
      (now_on ? on : off)++;
    }
    EXPECT_EQ(changes, 4) << step.key;
    // Three phases of 8 frames at 70 Hz (343 ms) between the first change seen and the fourth:
    // not faster, and not much slower than the shots can follow.
    EXPECT_GT(last_change_ms - first_change_ms, 250) << step.key;
    EXPECT_LT(last_change_ms - first_change_ms, 1500) << step.key;
    EXPECT_GE(on, 2) << step.key;
    EXPECT_GE(off, 2) << step.key;
    EXPECT_EQ(wrong, 0) << step.key;
  }
  p.key("Escape");
  ASSERT_NO_FATAL_FAILURE(exit_program(p));
}

// Closing the window asks as F3 does: Cancel goes on, Ok ends the program with its settings.
TEST(Window, ClosingTheWindowAsksWhetherToLeave) {
  Server x;
  NEED_XVFB(x);
  Program p(x);
  ASSERT_NO_FATAL_FAILURE(to_main_screen(p));
  p.close_request();
  ASSERT_TRUE(p.wait_text(EXIT_QUESTION));
  p.key("c");
  ASSERT_TRUE(p.wait_gone(EXIT_QUESTION));
  ASSERT_TRUE(p.wait_row(24, MAIN));
  EXPECT_FALSE(p.exited());
  p.close_request();
  ASSERT_TRUE(p.wait_text(EXIT_QUESTION));
  p.key("o");
  ASSERT_TRUE(p.wait_exit());
  EXPECT_EQ(p.exit_code(), 0) << p.output();
  std::string bk = xwin::read_file(p.dir() + "/config/vrc38t/VRC38T.BK");
  ASSERT_EQ(bk.size(), 80u);
  EXPECT_EQ(bk.substr(12, 14), "A:\\VRC38T\\DATA");
}

std::vector<pid_t> children_of(pid_t pid) {
  std::vector<pid_t> found;
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  pid_t child;
  while (in >> child) found.push_back(child);
  return found;
}

// The System V shared memory segments the process made (the X server's shared pixels).
int shm_segments_of(pid_t pid) {
  std::ifstream in("/proc/sysvipc/shm");
  std::string line;
  std::getline(in, line);
  int n = 0;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    long key, id, perms, size, cpid;
    if (f >> key >> id >> perms >> size >> cpid && cpid == pid) n++;
  }
  return n;
}

bool gone(pid_t pid) {
  if (kill(pid, 0) != 0) return errno == ESRCH;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), {});
  size_t paren = stat.rfind(')');
  return paren != std::string::npos && stat.compare(paren + 2, 1, "Z") == 0;  // ended, not yet reaped
}

// A signal that ends the program leaves nothing: its window goes, the demo radio ends with it,
// no shared memory stays.
TEST(Window, KillingTheProgramLeavesNothingBehind) {
  Server x;
  NEED_XVFB(x);
  for (int sig : {SIGTERM, SIGKILL}) {
    Launch l;
    l.args = {"--window", "--demo"};
    Program p(x, l);
    ASSERT_NO_FATAL_FAILURE(to_main_screen(p));
    std::vector<pid_t> children = children_of(p.pid());
    ASSERT_EQ(children.size(), 1u) << "the demo radio";
    p.signal(sig);
    ASSERT_TRUE(p.wait_exit()) << sig;
    for (int i = 0; i < 2000 && !(xwin::windows_of(x.display(), p.pid()).empty() && gone(children[0])); i++)
      usleep(10000);
    EXPECT_TRUE(xwin::windows_of(x.display(), p.pid()).empty()) << sig;
    EXPECT_TRUE(gone(children[0])) << sig;
    EXPECT_EQ(shm_segments_of(p.pid()), 0) << sig;
  }
}

// The tones of the speaker in the samples the audio device got (SDL's disk driver writes them to
// a file): runs of the square wave.
struct Tone {
  size_t start, length;
  int crossings;
};

std::vector<Tone> tones_in(const std::string& raw) {
  std::vector<Tone> tones;
  size_t n = raw.size() / 2;
  auto sample = [&](size_t i) { return int16_t(uint8_t(raw[2 * i]) | uint8_t(raw[2 * i + 1]) << 8); };
  for (size_t i = 0; i < n;) {
    if (sample(i) == 0) {
      i++;
      continue;
    }
    Tone t{i, 0, 0};
    for (; i < n && sample(i) != 0; i++)
      if (i > t.start && (sample(i) > 0) != (sample(i - 1) > 0)) t.crossings++;
    t.length = i - t.start;
    tones.push_back(t);
  }
  return tones;
}

// Go to dos without a terminal to run the shell in says so in the program's box, with its two
// beeps: 1000 Hz, each two ticks of the clock (the first from wherever the tick was), one tick
// apart. Each edge is where the program's thread woke at a tick: on a loaded machine it wakes
// late, by 17 ms seen; the samples themselves hold each change to the sample (the speaker's
// wave tests).
TEST(Window, WithoutATerminalGoToDosSaysSoWithTwoBeepsOfTheirPitchAndLength) {
  Server x;
  NEED_XVFB(x);
  for (bool device : {true, false}) {
    Launch l;
    if (device) {
      l.env = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", "audio.raw"}};
    } else {
      // Without an audio device (ALSA with a configuration of none) the beeps are silent, and
      // none of ALSA's "ALSA lib ..." lines reaches stderr.
      l.files = {{"cwd/alsa.conf", "# no devices\n"}};
      l.env = {{"SDL_AUDIODRIVER", "alsa"}, {"ALSA_CONFIG_PATH", "alsa.conf"}};
    }
    Program p(x, l);
    ASSERT_NO_FATAL_FAILURE(to_main_screen(p));
    p.key("Alt_L");
    ASSERT_TRUE(p.wait_text("Go to dos"));
    p.key("g");
    ASSERT_TRUE(p.wait_text("Can not go to DOS."));
    if (device) {
      const int rate = 48000;
      std::string raw;
      std::vector<Tone> tones;
      for (int i = 0; i < 2000; i++) {  // until the second beep and some silence after it are written
        raw = xwin::read_file(p.cwd() + "/audio.raw");
        tones = tones_in(raw);
        if (tones.size() >= 2 && raw.size() / 2 > tones[1].start + tones[1].length + rate / 10) break;
        usleep(10000);
      }
      ASSERT_EQ(tones.size(), 2u) << raw.size() << " bytes of samples";
      const double tick_ms = 65536 * 1000.0 / 1193180;
      auto ms = [&](size_t samples) { return samples * 1000.0 / rate; };
      const double late = 25;  // still far from a tick more or less
      EXPECT_GT(ms(tones[0].length), tick_ms - late);
      EXPECT_LT(ms(tones[0].length), 2 * tick_ms + late);
      EXPECT_NEAR(ms(tones[1].start - tones[0].start - tones[0].length), tick_ms, late);
      EXPECT_NEAR(ms(tones[1].length), 2 * tick_ms, late);
      EXPECT_NEAR(tones[1].crossings / 2.0 / (tones[1].length / double(rate)), 1000.0, 15);
    }
    p.key("Return");  // the box's "Press any key."
    ASSERT_TRUE(p.wait_row(24, MAIN));
    ASSERT_NO_FATAL_FAILURE(exit_program(p));
    if (!device) {
      EXPECT_EQ(p.output(), "");
    }
  }
}

// Started from a terminal, Go to dos runs the user's shell there while the window says to type
// EXIT; then the main screen again.
TEST(Window, GoToDosRunsTheShellInTheTerminalTheProgramWasStartedFrom) {
  Server x;
  NEED_XVFB(x);
  Launch l;
  l.terminal = true;
  l.env = {{"SHELL", "/bin/sh"}, {"PS1", "$ "}};
  Program p(x, l);
  ASSERT_NO_FATAL_FAILURE(to_main_screen(p));
  p.key("Alt_L");
  ASSERT_TRUE(p.wait_text("Go to dos"));
  p.key("g");
  ASSERT_TRUE(p.wait_text("Type EXIT to return to ZEP"));
  p.key("x");  // to the window, not the shell: dropped
  p.type_in_terminal("echo shell-$((6*7)) > shell.out; exit\n");
  ASSERT_TRUE(p.wait_row(24, MAIN));
  EXPECT_EQ(xwin::read_file(p.cwd() + "/shell.out"), "shell-42\n");
  EXPECT_EQ(p.text().find("Type EXIT"), std::string::npos);
  ASSERT_NO_FATAL_FAILURE(exit_program(p));
}

// With --mono the program sees a monochrome adapter and the window shows its looks.
TEST(Window, MonoShowsTheMonochromeAdapter) {
  Server x;
  NEED_XVFB(x);
  Launch l = coloured();
  l.args = {"--window", "--mono"};
  Program p(x, l);
  ASSERT_NO_FATAL_FAILURE(to_main_screen(p));
  Shot s = p.shot();
  for (int y = 0; y < 25; y++)
    for (int c = 0; c < 80; c++) {
      Cell cell = s.cell(c, y);
      for (int colour : {cell.fg, cell.bg})
        ASSERT_TRUE(colour == -1 || colour == 0 || colour == 7 || colour == 15)
            << c << "," << y << ": " << colour;
    }
  ASSERT_NO_FATAL_FAILURE(exit_program(p));
  std::string bk = xwin::read_file(p.dir() + "/config/vrc38t/VRC38T.BK");
  ASSERT_EQ(bk.size(), 80u);
  EXPECT_EQ(bk[10], 1);  // Black & White
}

// A display name that no X server of this machine answers, as an SSH session leaves DISPLAY once
// its forwarding is gone.
std::string dead_display() {
  std::string sockets = xwin::read_file("/proc/net/unix");
  for (int n = 4242;; n++) {
    std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
    if (access(path.c_str(), F_OK) != 0 && sockets.find(path + "\n") == std::string::npos)
      return ":" + std::to_string(n);
  }
}

// Where DISPLAY names a display that does not answer, --window says it cannot open the window
// and ends, instead of running invisibly on a display of SDL's that shows nothing; the setting
// runs the program in the terminal, as it does without any display.
TEST(WindowCommandLine, ADisplayThatDoesNotAnswerIsNoWindow) {
  Server x;
  NEED_XVFB(x);
  std::string dead = dead_display();
  Launch asked;
  asked.env = {{"DISPLAY", dead}};
  Program p(x, asked);
  ASSERT_TRUE(p.wait_exit());
  EXPECT_EQ(p.exit_code(), 1);
  EXPECT_NE(p.output().find("vrc38t: cannot open the window: no display answers at DISPLAY=" + dead + "\n"),
            std::string::npos)
      << p.output();

  Launch setting;
  setting.args = {};
  setting.env = {{"DISPLAY", dead}};
  setting.files = {{"config/vrc38t/vrc38t.toml", "[display]\nwindow = true\n"}};
  setting.terminal = true;
  Program q(x, setting);
  bool started = false;
  for (int waited = 0; !started && waited < xwin::WAIT_MS && !q.exited(); waited += 20) {
    started = q.output().find("Press any key to start.") != std::string::npos;
    usleep(20000);
  }
  EXPECT_TRUE(started) << q.output();
  EXPECT_EQ(q.output().find("cannot open the window"), std::string::npos);
}

// Without a display --window is refused in one line, with status 2, before anything starts.
TEST(WindowCommandLine, WithoutADisplayTheWindowIsRefused) {
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, err[1], 2);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  std::string bin = VRC38T_BIN;
  char* argv[] = {bin.data(), const_cast<char*>("--window"), nullptr};
  std::vector<std::string> env_s{"PATH=/usr/bin:/bin", "HOME=/nonexistent"};
  std::vector<char*> env;
  for (std::string& e : env_s) env.push_back(e.data());
  env.push_back(nullptr);
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, bin.c_str(), &fa, nullptr, argv, env.data()), 0);
  close(err[1]);
  std::string out;
  char buf[512];
  ssize_t n;
  while ((n = read(err[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  close(err[0]);
  int status;
  waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&fa);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(out, "vrc38t: --window: no graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
}

}  // namespace
