// SPDX-License-Identifier: GPL-3.0-or-later
// The window harness: Xvfb, xdotool, XGetImage and the cells read back through the font.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "window/x_window.hpp"
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/cp437.hpp"
#include "host/window/raster.hpp"

// Starts a private X server and the program under test, feeds the program input, and turns its
// window's pixels back into text cells that tests can compare. A Program keeps a reference to its
// Server and borrows that Server's X connection, so the Server has to outlive it. wait_window
// comes first after construction, because it stores the window id that shots, resizing and close
// requests work on. Keys travel through separate xdotool processes, so their effect shows up later
// and is awaited by polling: the text waits hand a predicate to wait_shot, which takes fresh shots
// until it holds or the time is up.
extern char** environ;

namespace xwin {

namespace {

// Uses the steady clock, so a change of the system time cannot shorten or stretch a deadline.
int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool on_path(const char* program) {
  const char* path = getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t at = 0;
  // The <= lets the last entry be tried as well: for "/usr/bin:/bin" (13 characters) at goes 0, 9,
  // 14, and 14 ends the loop.
  while (at <= dirs.size()) {
    size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    std::string file = dirs.substr(at, end - at) + "/" + program;
    if (access(file.c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
}

// X errors of the test's own requests (a window gone meanwhile) are not fatal.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// The glyphs as the VGA draws them, 9 dots a line, for reading cells back: the pattern of each
// character byte, the first byte of a pattern (printable ASCII first) kept.
struct Glyphs {
  std::map<std::string, int> by_pattern;
  const ConsoleFont* font = nullptr;
};

// Packs each scan line into two bytes, high byte first, with the leftmost dot at 0x100. Shot::cell
// builds its keys in the same layout; change one and the other has to follow, or no cell is
// recognised.
std::string pattern_of(const ConsoleFont& font, int ch) {
  std::string p;
  for (int y = 0; y < font.height; y++) {
    unsigned bits = unsigned(font.glyphs[ch][y]) << 1;
    // Line drawing characters repeat their eighth dot in the ninth column so that neighbours join:
    // a glyph byte of 0xFF becomes 0x1FE and then 0x1FF.
    if (ch >= 0xC0 && ch <= 0xDF) bits |= bits >> 1 & 1;
    p += char(bits >> 8);
    p += char(bits & 0xFF);
  }
  return p;
}

// Builds the table once per font address and reuses it, since waits decode whole pages many times.
// emplace leaves an existing key alone, which is why the ASCII pass has to run before the pass
// over all 256 bytes.
const Glyphs& glyphs_of(const ConsoleFont* font) {
  static Glyphs g;
  if (g.font != font) {
    g.by_pattern.clear();
    g.font = font;
    for (int ch = 0x20; ch < 0x7F; ch++) g.by_pattern.emplace(pattern_of(*font, ch), ch);
    for (int ch = 0; ch < 256; ch++) g.by_pattern.emplace(pattern_of(*font, ch), ch);
  }
  return g;
}

int palette_index(uint32_t rgb) {
  for (int i = 0; i < 16; i++)
    if (VGA_PALETTE[i] == rgb) return i;
  return -1;
}

}  // namespace

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Xvfb picks a free display number itself (-displayfd) and says it when it is ready to serve.
Server::Server() {
  // Kept apart from the later failures: a missing Xvfb skips a test, while one that is installed
  // but does not start makes it fail.
  installed_ = on_path("Xvfb");
  if (!installed_) {
    why_ = "Xvfb is not installed (scripts/setup installs xvfb)";
    return;
  }
  int ready[2];
  if (pipe(ready) != 0) {
    why_ = std::string("pipe: ") + strerror(errno);
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    close(ready[0]);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    std::string fd = std::to_string(ready[1]);
    // The child inherits the pipe's write end across exec and is told its number. -noreset keeps
    // the server from resetting itself when its last client disconnects.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-nolisten", "unix", "-nolock",
           "-screen", "0", "1500x1000x24", "-noreset", (char*)nullptr);
    // _exit skips the exit handlers and the stdio buffers copied from the test process, which
    // would otherwise run or be written twice.
    _exit(127);
  }
  // With the parent's copy closed, the read below sees end of file as soon as a failing Xvfb
  // exits, instead of waiting out the deadline.
  close(ready[1]);
  std::string number;
  int64_t deadline = now_ms() + WAIT_MS;
  for (;;) {
    // One deadline covers the whole number, so the time left is worked out again before each byte.
    int64_t left = deadline - now_ms();
    pollfd p{ready[0], POLLIN, 0};
    if (left <= 0 || poll(&p, 1, int(left)) <= 0) break;
    char c;
    if (read(ready[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(ready[0]);
  if (number.empty()) {
    why_ = "Xvfb did not start";
    return;
  }
  name_ = ":" + number;
  // Xlib's default handler ends the process on an X error. A window can vanish between being
  // listed and being queried, so this has to be set before such requests are made.
  XSetErrorHandler(ignore_x_error);
  dpy_ = XOpenDisplay(name_.c_str());
  if (!dpy_) {
    why_ = "cannot connect to Xvfb on " + name_;
    return;
  }
  // The requests a window manager gets (there is none): the window's full-screen state.
  XSelectInput(dpy_, DefaultRootWindow(dpy_), SubstructureNotifyMask);
}

Server::~Server() {
  // The connection closes while the server still runs; Xlib treats a lost server as fatal and
  // would end the test process.
  if (dpy_) XCloseDisplay(dpy_);
  // Also keeps a failed fork's -1 away from kill, where it would address every process the user
  // may signal.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

// Reads one dot of the page, which is a square of scale by scale pixels, and returns -1 if it lies
// outside the image or is not of one colour. The wide type keeps -1 apart from colour values. With
// x0 = 20 and scale 2, dot 3 of column 1 starts at x = 20 + (9 + 3) * 2 = 44.
int64_t Shot::dot(int col, int row, int dx, int dy) const {
  int x = x0 + (col * CELL_WIDTH + dx) * scale, y = y0 + (row * font->height + dy) * scale;
  if (x + scale > width || y + scale > height) return -1;
  uint32_t c = pixel(x, y);
  for (int j = 0; j < scale; j++)
    for (int i = 0; i < scale; i++)
      if (pixel(x + i, y + j) != c) return -1;
  return c;
}

// Decodes a cell without knowing which colour is the foreground: it collects a dot pattern for
// each of the two colours and looks both up. A colour outside the palette or an unreadable dot
// gives -1 in all three members.
Cell Shot::cell(int col, int row) const {
  int colours[2] = {-1, -1};
  std::string bits[2];
  for (int dy = 0; dy < font->height; dy++) {
    unsigned line[2] = {0, 0};
    for (int dx = 0; dx < CELL_WIDTH; dx++) {
      int64_t c = dot(col, row, dx, dy);
      int index = c < 0 ? -1 : palette_index(uint32_t(c));
      if (index < 0) return Cell{-1, -1, -1};
      // Slots are filled in order of appearance: dots of colours 1, 15, 1 go to slots 0, 1, 0, and
      // a following 7 finds both taken and gives -1. index is not negative here, so it cannot
      // match an empty slot.
      int k = index == colours[0]   ? 0
              : index == colours[1] ? 1
              : colours[0] < 0      ? 0
              : colours[1] < 0      ? 1
                                    : -1;
      if (k < 0) return Cell{-1, -1, -1};  // three colours
      colours[k] = index;
      line[k] |= 0x100u >> dx;
    }
    for (int k = 0; k < 2; k++) {
      bits[k] += char(line[k] >> 8);
      bits[k] += char(line[k] & 0xFF);
    }
  }
  // A solid block ends up here too, as a space on its own colour; the foreground is -1 because no
  // dot shows it.
  if (colours[1] < 0) return Cell{' ', -1, colours[0]};  // one colour: a blank cell
  const Glyphs& g = glyphs_of(font);
  // Slot 0 holds the top left dot's colour and is tried first, so a glyph whose inverse is also a
  // glyph is read with that colour as foreground.
  for (int k = 0; k < 2; k++) {
    auto it = g.by_pattern.find(bits[k]);
    if (it != g.by_pattern.end()) return Cell{it->second, colours[k], colours[1 - k]};
  }
  return Cell{-1, colours[0], colours[1]};
}

std::string Shot::row(int y) const {
  std::string s;
  for (int x = 0; x < SCREEN_COLS; x++) {
    int ch = cell(x, y).ch;
    // Character 0 becomes a space so that searches for text match, and an unrecognised cell holds
    // its place with a question mark.
    s += ch < 0 ? "?" : ch == 0 ? " " : cp437_glyph(uint8_t(ch));
  }
  return s;
}

std::string Shot::text() const {
  std::string s;
  for (int y = 0; y < SCREEN_ROWS; y++) s += row(y) + "\n";
  return s;
}

// Counts the dots that differ from the expected glyph, which avoids the ambiguity of decoding a
// cell. The low four bits of attr pick the foreground and the next three the background, so 0x1F
// is colour 15 on 1; the top bit is ignored. Unreadable dots (-1) equal neither colour and count
// as wrong.
int Shot::mismatches(int col, int row, uint8_t ch, uint8_t attr) const {
  uint32_t fg = VGA_PALETTE[attr & 0x0F], bg = VGA_PALETTE[attr >> 4 & 0x07];
  int wrong = 0;
  for (int dy = 0; dy < font->height; dy++) {
    unsigned bits = unsigned(font->glyphs[ch][dy]) << 1;
    if (ch >= 0xC0 && ch <= 0xDF) bits |= bits >> 1 & 1;  // the ninth column of line drawing
    for (int dx = 0; dx < CELL_WIDTH; dx++)
      if (dot(col, row, dx, dy) != int64_t(bits & (0x100u >> dx) ? fg : bg)) wrong++;
  }
  return wrong;
}

// Looks at the root's direct children, where the top-level windows sit as long as no window
// manager puts them into frames.
std::vector<Window> windows_of(Display* dpy, pid_t pid) {
  std::vector<Window> found;
  Atom wm_pid = XInternAtom(dpy, "_NET_WM_PID", False);
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n)) return found;
  for (unsigned i = 0; i < n; i++) {
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    // Xlib returns 32-bit properties as an array of long, even where long has 64 bits, hence the
    // cast to unsigned long. A window gone meanwhile makes the call fail and is passed over.
    if (XGetWindowProperty(dpy, children[i], wm_pid, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data && items == 1 && pid_t(*reinterpret_cast<unsigned long*>(data)) == pid)
      found.push_back(children[i]);
    if (data) XFree(data);
  }
  if (children) XFree(children);
  return found;
}

// Gives the program a temporary directory tree of its own and starts it there. Errors are recorded
// as test failures rather than thrown, and after an early return the destructor still cleans up
// what exists.
Program::Program(Server& x, const Launch& launch) : x_(x) {
  std::string font_path, error;
  if (load_system_font(&font_, font_path, error) != 0) ADD_FAILURE() << error;
  char tmpl[] = "/tmp/vrc38t-window-XXXXXX";
  if (!mkdtemp(tmpl)) {
    ADD_FAILURE() << "mkdtemp: " << strerror(errno);
    return;
  }
  dir_ = tmpl;
  for (const char* d : {"/home", "/config", "/data", "/cwd"}) mkdir((dir_ + d).c_str(), 0700);
  // Paths are relative to the temporary directory, so "cwd/alsa.conf" lands in the working
  // directory. The files are written before the fork so that the program finds them when it
  // starts.
  for (const auto& [path, bytes] : launch.files) {
    std::filesystem::path file = dir_ + "/" + path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    if (!out.write(bytes.data(), std::streamsize(bytes.size())).flush())
      ADD_FAILURE() << "cannot write " << file;
  }
  std::vector<std::string> argv_s{launch.binary};
  argv_s.insert(argv_s.end(), launch.args.begin(), launch.args.end());
  std::string log = dir_ + "/stderr";
  // forkpty gives the child a controlling terminal on its standard streams and leaves the other
  // end in master_.
  pid_ = launch.terminal ? forkpty(&master_, nullptr, nullptr, nullptr) : fork();
  if (pid_ < 0) {
    ADD_FAILURE() << "fork: " << strerror(errno);
    return;
  }
  if (pid_ == 0) {
    setenv("DISPLAY", x_.name().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("HOME", (dir_ + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir_ + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (dir_ + "/cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (dir_ + "/state").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    // No sound server of the user's; the audio device is none unless a test names SDL's.
    setenv("SDL_AUDIODRIVER", "none-in-tests", 1);
    // In the sanitizer build: the libraries' own leaks are not the program's.
    setenv("LSAN_OPTIONS", "suppressions=" WINDOW_LSAN_SUPPRESSIONS ":print_suppressions=0", 1);
    // Comes after the defaults so that a test can replace them, for instance DISPLAY or
    // SDL_AUDIODRIVER.
    for (const auto& [name, value] : launch.env) setenv(name.c_str(), value.c_str(), 1);
    if (chdir((dir_ + "/cwd").c_str()) != 0) _exit(126);
    if (!launch.terminal) {
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
    }
    // Standard error goes to the file even when there is a terminal, and output() joins the two
    // again.
    int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(err, 2);
    std::vector<char*> argv;
    for (std::string& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // drain_terminal reads until nothing is left; on a blocking descriptor that last read would hang
  // the test.
  if (master_ >= 0) fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

Program::~Program() {
  // Once exited() has reaped the process, its number may belong to another one, so it must not be
  // signalled.
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  if (master_ >= 0) close(master_);
  if (!dir_.empty()) {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(dir_, ec);
  }
}

// The wait loops call this on each turn, since a program writing to a terminal nobody reads would
// block once the buffer is full.
void Program::drain_terminal() {
  if (master_ < 0) return;
  char buf[4096];
  ssize_t n;
  while ((n = read(master_, buf, sizeof buf)) > 0) terminal_out_.append(buf, size_t(n));
}

std::string Program::output() {
  drain_terminal();
  // Standard error comes first and the terminal after it, not in the order the program wrote them.
  return read_file(dir_ + "/stderr") + terminal_out_;
}

bool Program::wait_window(int ms) {
  Display* dpy = x_.display();
  int64_t deadline = now_ms() + ms;
  while (now_ms() < deadline && !exited()) {
    std::vector<Window> w = windows_of(dpy, pid_);
    XWindowAttributes a;
    // The window has to be viewable before it gets the focus, or the server answers with a
    // BadMatch error.
    if (w.size() == 1 && XGetWindowAttributes(dpy, w[0], &a) && a.map_state == IsViewable) {
      window_ = w[0];
      XSetInputFocus(dpy, window_, RevertToPointerRoot, CurrentTime);
      // xdotool connects on its own, so the focus change has to reach the server before the first
      // key is sent.
      XSync(dpy, False);
      return true;
    }
    usleep(20000);
  }
  ADD_FAILURE() << "the program's window did not appear\n" << output();
  return false;
}

// Runs a helper to its end, with a bare environment whose DISPLAY is the private server, so keys
// and layouts cannot reach the user's own desktop. Waiting for the end also keeps successive keys
// in order.
bool Program::run(const std::vector<std::string>& args) {
  std::vector<std::string> argv_s = args;
  std::vector<char*> argv;
  for (std::string& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_s{"DISPLAY=" + x_.name(), "PATH=/usr/bin:/bin"};
  std::vector<char*> env;
  for (std::string& e : env_s) env.push_back(e.data());
  env.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), env.data()) != 0) return false;
  int status;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Program::xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  if (!run(argv)) ADD_FAILURE() << "xdotool " << args[0] << " " << args.back() << " failed";
}

// Gives 0 if no key carries the keysym. The number, written as text, can be passed to key():
// xdotool takes it as a keycode and so presses the same physical key whatever the layout.
int Program::keycode_of(const std::string& keysym) {
  return XKeysymToKeycode(x_.display(), XStringToKeysym(keysym.c_str()));
}

bool Program::set_layout(const std::string& layout) { return run({"setxkbmap", layout}); }

void Program::key(const std::string& keysym) { xdotool({"key", "--delay", "0", keysym}); }
void Program::key_down(const std::string& keysym) { xdotool({"keydown", keysym}); }
void Program::key_up(const std::string& keysym) { xdotool({"keyup", keysym}); }

void Program::type_in_terminal(const std::string& bytes) {
  if (master_ < 0 || write(master_, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
    ADD_FAILURE() << "cannot type into the terminal";
}

std::pair<int, int> Program::size() {
  XWindowAttributes a;
  if (!window_ || !XGetWindowAttributes(x_.display(), window_, &a)) return {0, 0};
  return {a.width, a.height};
}

// Sends the message a window manager sends for its close button. It is a request, so the program
// can ask first and stay open.
void Program::close_request() {
  Display* dpy = x_.display();
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window_;
  e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy, window_, False, NoEventMask, &e);
  XSync(dpy, False);
}

void Program::resize(int width, int height) {
  // At the top left: XGetImage reads only what is on the screen.
  XMoveResizeWindow(x_.display(), window_, 0, 0, unsigned(width), unsigned(height));
  // The server has handled the request when this returns, but the program redraws in its own time;
  // wait for a shot at the new scale before reading cells.
  XSync(x_.display(), False);
}

// Takes events off the queue up to the matching one and drops the others, so a later call sees
// just the requests that follow. In data.l[0], 1 adds the state and 0 removes it.
bool Program::wait_fullscreen_request(bool on, int ms) {
  Display* dpy = x_.display();
  Atom state = XInternAtom(dpy, "_NET_WM_STATE", False);
  Atom fullscreen = XInternAtom(dpy, "_NET_WM_STATE_FULLSCREEN", False);
  int64_t deadline = now_ms() + ms;
  while (now_ms() < deadline) {
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == ClientMessage && e.xclient.window == window_ && e.xclient.message_type == state &&
          e.xclient.data.l[0] == (on ? 1 : 0) && Atom(e.xclient.data.l[1]) == fullscreen)
        return true;
    }
    usleep(10000);
  }
  fprintf(stderr, "window: no request to %s full screen\n", on ? "enter" : "leave");
  return false;
}

// Without a window or an image the Shot keeps the width it was made with, and wait_shot tests for
// a width above 0 before using it.
Shot Program::shot() {
  Shot s;
  s.font = &font_;
  Display* dpy = x_.display();
  XWindowAttributes a;
  if (!window_ || !XGetWindowAttributes(dpy, window_, &a)) return s;
  XImage* img = XGetImage(dpy, window_, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (!img) return s;
  s.width = a.width;
  s.height = a.height;
  s.pixels.resize(size_t(a.width) * size_t(a.height));
  // Counts the zero bits below a colour mask: 0xFF00 gives 8. The test for a zero mask keeps the
  // loop from running forever.
  auto shift_of = [](unsigned long mask) {
    int n = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      n++;
    }
    return n;
  };
  int rs = shift_of(img->red_mask), gs = shift_of(img->green_mask), bs = shift_of(img->blue_mask);
  for (int y = 0; y < a.height; y++)
    for (int x = 0; x < a.width; x++) {
      unsigned long p = XGetPixel(img, x, y);
      // Brings the server's pixel layout to red, green, blue from the high byte down, the form
      // that is compared exactly with VGA_PALETTE.
      s.pixels[size_t(y) * size_t(a.width) + size_t(x)] = uint32_t(
          (p & img->red_mask) >> rs << 16 | (p & img->green_mask) >> gs << 8 | (p & img->blue_mask) >> bs);
    }
  XDestroyImage(img);
  int w = raster_width(), h = raster_height(font_);
  // Assumes the page is centred at the largest whole scale that fits, as the program draws it. For
  // a 720 by 400 page in a window of 1480 by 850, the scale is min(2, 2) = 2, x0 = (1480 - 1440) /
  // 2 = 20 and y0 = (850 - 800) / 2 = 25.
  s.scale = std::max(1, std::min(s.width / w, s.height / h));
  s.x0 = std::max(0, (s.width - w * s.scale) / 2);
  s.y0 = std::max(0, (s.height - h * s.scale) / 2);
  return s;
}

// done is a plain function pointer, so its lambdas capture nothing and get their data through arg,
// which has to stay valid until the call returns. The deadline is tested after the shot, so the
// condition is checked at least once.
bool Program::wait_shot(bool (*done)(const Shot&, const void*), const void* arg, const std::string& what,
                        int ms) {
  int64_t deadline = now_ms() + ms;
  Shot s;
  for (;;) {
    drain_terminal();
    s = shot();
    if (s.width > 0 && done(s, arg)) return true;
    if (now_ms() >= deadline) break;
    usleep(20000);
  }
  fprintf(stderr, "window: gave up waiting for %s; the window:\n%s", what.c_str(),
          s.width > 0 ? s.text().c_str() : "(none)\n");
  return false;
}

bool Program::wait_text(const std::string& text, int ms) {
  return wait_shot(
      [](const Shot& s, const void* a) {
        // Rows are joined with line breaks, so the text has to lie within one row to be found.
        return s.text().find(*static_cast<const std::string*>(a)) != std::string::npos;
      },
      &text, "\"" + text + "\"", ms);
}

bool Program::wait_row(int y, const std::string& text, int ms) {
  std::pair<int, const std::string*> arg{y, &text};
  return wait_shot(
      [](const Shot& s, const void* a) {
        auto* p = static_cast<const std::pair<int, const std::string*>*>(a);
        return s.row(p->first).find(*p->second) != std::string::npos;
      },
      &arg, "\"" + text + "\" in row " + std::to_string(y), ms);
}

// Needs a shot in which the text is missing; a window that has disappeared does not count.
bool Program::wait_gone(const std::string& text, int ms) {
  return wait_shot(
      [](const Shot& s, const void* a) {
        return s.text().find(*static_cast<const std::string*>(a)) == std::string::npos;
      },
      &text, "\"" + text + "\" to go", ms);
}

bool Program::exited() {
  // exited_ stays set after the process is reaped, because a second waitpid would find no child
  // and the status has to be kept for exit_code.
  if (!exited_ && pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
  return exited_;
}

bool Program::wait_exit(int ms) {
  int64_t deadline = now_ms() + ms;
  while (!exited()) {
    if (now_ms() >= deadline) {
      fprintf(stderr, "window: gave up waiting for the program to end\n");
      return false;
    }
    drain_terminal();
    usleep(10000);
  }
  return true;
}

// Gives -1 both while the end has not been noticed and when a signal ended the program, so call it
// after wait_exit.
int Program::exit_code() { return exited_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }

void Program::signal(int sig) { kill(pid_, sig); }

}  // namespace xwin
