// SPDX-License-Identifier: GPL-3.0-or-later
// The end-to-end harness: forkpty, libvterm, and the terminal's side of the conversation.
#include "e2e/pty_terminal.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace e2e {

namespace {

const std::string CSI = "\x1b[";

// The steady clock never jumps when the system's time is set, so a deadline computed from it stays
// good.
int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// libvterm calls this from within vterm_input_write; user is the Terminal's modes_, registered in
// the constructor. Returning 1 tells libvterm that the property was handled.
int settermprop(VTermProp prop, VTermValue* val, void* user) {
  auto* modes = static_cast<ScreenModes*>(user);
  if (prop == VTERM_PROP_CURSORVISIBLE) modes->cursor_visible = val->boolean;
  if (prop == VTERM_PROP_ALTSCREEN) modes->alternate = val->boolean;
  return 1;
}

// The parameter of a key with modifiers: 1 + Shift 1, Alt 2, Ctrl 4.
std::string mods_param(int mods, int event) {
  // Example: Shift and Ctrl (1 + 4) on a release (event 3) give "6:3". Event 1, a press, is the
  // default and is left out, so the same press gives "6".
  std::string s = std::to_string(1 + mods);
  if (event != 1) s += ":" + std::to_string(event);
  return s;
}

// The final byte or number of a key's legacy sequence.
struct KeyForm {
  char final;          // 'P', 'A', '~', 'u', or 0 for a plain byte
  int number;          // for '~' and 'u'
  const char* legacy;  // the plain byte(s) of a legacy terminal, when final is 'u'
};

KeyForm form_of(Key k) {
  // The numbers are not consecutive (16 and 22 are skipped), hence a table: F5 gives 15, F6 gives
  // 17, F12 gives 24.
  static const int tilde_f[] = {15, 17, 18, 19, 20, 21, 23, 24};
  if (k >= F1 && k <= F4) return {char('P' + (k - F1)), 1, nullptr};
  if (k >= F5 && k <= F12) return {'~', tilde_f[k - F5], nullptr};
  switch (k) {
    case UP: return {'A', 1, nullptr};
    case DOWN: return {'B', 1, nullptr};
    case RIGHT: return {'C', 1, nullptr};
    case LEFT: return {'D', 1, nullptr};
    case HOME: return {'H', 1, nullptr};
    case END: return {'F', 1, nullptr};
    case PGUP: return {'~', 5, nullptr};
    case PGDN: return {'~', 6, nullptr};
    case INS: return {'~', 2, nullptr};
    case DEL: return {'~', 3, nullptr};
    case ENTER: return {'u', 13, "\r"};
    case ESC: return {'u', 27, "\x1b"};
    case TAB: return {'u', 9, "\t"};
    case BACKTAB: return {'u', 9, nullptr};
    case BACKSPACE: return {'u', 127, "\x7f"};
    case SPACE: return {'u', 32, " "};
    default: return {0, 0, nullptr};
  }
}

// The two tables run in parallel: the character at an index here is what Shift makes of the key at
// the same index below, so '!' at 0 pairs with '1'. Change both together.
const char shifted_chars[] = "!@#$%^&*()_+{}:\"~|<>?";
const char base_chars[] = "1234567890-=[];'`\\,./";

// The unshifted key of a character, and whether Shift gives it (US layout).
char base_of(char c, bool* shift) {
  *shift = false;
  if (c >= 'A' && c <= 'Z') {
    *shift = true;
    return char(c - 'A' + 'a');
  }
  // strchr also finds the terminating NUL, so the test of c below keeps a zero character from
  // being looked up as a shifted one.
  const char* p = std::strchr(shifted_chars, c);
  if (p && c) {
    *shift = true;
    return base_chars[p - shifted_chars];
  }
  return c;
}

// The order must match the indexes that mod_index returns.
const int modifier_codes[3] = {57441, 57443, 57442};  // left Shift, Alt, Ctrl

// What the child could not do before the program ran (reported through a pipe).
enum StartStep { START_CHDIR, START_USER, START_EXEC };

// Takes a single modifier, not a combination: a value other than SHIFT or ALT counts as Ctrl.
int mod_index(int mod) { return mod == SHIFT ? 0 : mod == ALT ? 1 : 2; }

}  // namespace

// Prepares the directories, the emulator and the environment, forks, and returns once the program
// has been executed or the attempt is known to have failed. Failures are recorded with
// ADD_FAILURE, since a constructor can return no result; the early returns leave members at their
// defaults, which the destructor checks before it releases anything.
Terminal::Terminal(const Launch& launch) : keyboard_(launch.keyboard) {
  char tmpl[] = "/tmp/vrc38t-e2e-XXXXXX";
  if (!mkdtemp(tmpl)) {
    ADD_FAILURE() << "mkdtemp: " << strerror(errno);
    return;
  }
  // Set only after mkdtemp has succeeded, because the destructor deletes whatever dir_ names.
  dir_ = tmpl;
  for (const std::string& d : {home(), config_home(), data_home(), cwd()}) mkdir(d.c_str(), 0700);
  for (const std::string& d : launch.dirs) std::filesystem::create_directories(dir_ + "/" + d);
  for (const auto& [path, bytes] : launch.files) {
    std::filesystem::path file = dir_ + "/" + path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    if (!out.write(bytes.data(), std::streamsize(bytes.size())).flush())
      ADD_FAILURE() << "cannot write " << file;
  }
  const passwd* user = launch.user >= 0 ? getpwuid(uid_t(launch.user)) : nullptr;
  if (launch.user >= 0 && !user) ADD_FAILURE() << "no user " << launch.user;
  // The user the program runs as may not reach the build tree (a clone in a home of mode 0700):
  // it runs a copy in the test's own directory.
  std::string binary = user ? reachable_copy(launch.binary, dir_ + "/bin") : launch.binary;
  // This comes after the directories, the files and the copied program exist, so that the walk
  // reaches them all. lchown changes a symbolic link itself and not what it points to.
  if (user) {
    if (chown(dir_.c_str(), user->pw_uid, user->pw_gid) != 0) ADD_FAILURE() << "chown: " << strerror(errno);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_))
      if (lchown(entry.path().c_str(), user->pw_uid, user->pw_gid) != 0)
        ADD_FAILURE() << "chown " << entry.path() << ": " << strerror(errno);
  }

  vt_ = vterm_new(launch.rows, launch.cols);
  vterm_set_utf8(vt_, 1);
  // The emulator's own answers are not sent: this harness answers for the terminal it plays.
  vterm_output_set_callback(
      vt_, [](const char*, size_t, void*) {}, nullptr);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps the pointer to this table instead of copying it, so it must outlive the
  // constructor; being static, it is shared by all Terminals, and what differs between them
  // travels in &modes_.
  static VTermScreenCallbacks callbacks{};
  callbacks.settermprop = settermprop;
  vterm_screen_set_callbacks(screen_, &callbacks, &modes_);
  // Without this the screen layer has no second buffer and ignores the switch, so modes_.alternate
  // would stay false.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);

  std::vector<std::string> argv_s{binary};
  argv_s.insert(argv_s.end(), launch.args.begin(), launch.args.end());
  // The size goes to forkpty, so the program finds the right one at its first query and needs no
  // resize after it starts.
  winsize ws{};
  ws.ws_col = uint16_t(launch.cols);
  ws.ws_row = uint16_t(launch.rows);
  // The child writes what failed and its errno into this pipe; a successful exec closes it.
  int report[2];
  // Close-on-exec is what makes a success visible: exec closes the child's write end and the
  // parent's read returns 0. A failure sends two ints instead.
  if (pipe2(report, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe2: " << strerror(errno);
    return;
  }
  pid_ = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0) {
    ADD_FAILURE() << "forkpty: " << strerror(errno);
    close(report[0]);
    close(report[1]);
    return;
  }
  if (pid_ == 0) {
    close(report[0]);
    auto fail = [&](int step) {
      // errno is copied before the write, which could change it.
      int what[2] = {step, errno};
      if (write(report[1], what, sizeof what) < 0) {
        // Nothing more to tell: the parent sees the pipe close without a report.
      }
      // _exit skips the exit handlers and buffered output inherited from the test process, which
      // must run only in the parent.
      _exit(127);
    };
    setenv("TERM", "xterm-256color", 1);
    setenv("HOME", home().c_str(), 1);
    setenv("XDG_CONFIG_HOME", config_home().c_str(), 1);
    setenv("XDG_DATA_HOME", data_home().c_str(), 1);
    setenv("XDG_CACHE_HOME", (dir_ + "/cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (dir_ + "/state").c_str(), 1);
    // These come from whatever terminal the tests are run in and would make results depend on it.
    // They are removed before launch.env is applied, so a test can still set one of them; a name
    // in both env and unset ends up unset.
    for (const char* v : {"COLORTERM", "NO_COLOR", "TMUX", "KITTY_WINDOW_ID"}) unsetenv(v);
    for (const auto& [name, value] : launch.env) setenv(name.c_str(), value.c_str(), 1);
    for (const std::string& name : launch.unset) unsetenv(name.c_str());
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);  // a crash test leaves no core file
    if (chdir(cwd().c_str()) != 0) fail(START_CHDIR);
    // Descriptors 0, 1 and 2 are duplicates of one open file after forkpty, so the flag set
    // through 0 holds for output as well.
    if (launch.nonblocking) fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK);
    // The order matters: groups first, then the group id, the user id last. Once setuid has given
    // up root, the process may no longer change its groups.
    if (user && (setgroups(0, nullptr) != 0 || setgid(user->pw_gid) != 0 || setuid(user->pw_uid) != 0))
      fail(START_USER);
    // The pointers lead into the strings of argv_s, which must stay unchanged until execv; execv
    // needs the null pointer at the end.
    std::vector<char*> argv;
    for (std::string& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    fail(START_EXEC);
  }
  // The parent has to close its own copy of the write end, or the read below would never see the
  // end of the pipe after a successful exec.
  close(report[1]);
  int what[2];
  ssize_t n;
  // Blocks until the child has executed the program or reported a failure; a signal that
  // interrupts the read just restarts it.
  while ((n = read(report[0], what, sizeof what)) < 0 && errno == EINTR) {}
  close(report[0]);
  if (n == ssize_t(sizeof what)) {
    static const char* const steps[] = {"cannot change to its directory", "cannot become its user",
                                        "cannot run"};
    ADD_FAILURE() << steps[what[0]] << ": " << binary << (user ? std::string(" as ") + user->pw_name : "")
                  << ": " << strerror(what[1]);
    // The child has called _exit, so it is collected here. exited_ then keeps the destructor from
    // signalling a process id that is no longer ours, and start_failed_ lets later waits return at
    // once. exit_code() gives 127 in this case.
    waitpid(pid_, &status_, 0);
    exited_ = true;
    start_failed_ = true;
  }
}

Terminal::~Terminal() {
  // The wait after the kill collects the process and makes sure it is gone before its directories
  // are deleted.
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  if (master_ >= 0) close(master_);
  if (vt_) vterm_free(vt_);
  if (!dir_.empty()) {
    // The overload with an error code does not throw, which a destructor must not do.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

// Every byte goes to three places: the record that output() and modes_problem() search, the
// emulator, and the query scan. The record must be extended first, because answer_queries looks
// for queries in out_.
void Terminal::feed(const char* bytes, size_t n) {
  out_.append(bytes, n);
  vterm_input_write(vt_, bytes, n);
  answer_queries();
}

// CSI c (primary device attributes) gets a VT220's answer; CSI ? u, the kitty keyboard
// protocol's query, the current flags (0) when this is a kitty terminal, else nothing.
void Terminal::answer_queries() {
  static const std::string da1 = "\x1b[c", kitty = "\x1b[?u";
  auto at = [&](size_t i, const std::string& q) { return out_.compare(i, q.size(), q) == 0; };
  // True when what is left of the output is shorter than the query and matches its beginning.
  auto cut = [&](size_t i, const std::string& q) {
    size_t left = out_.size() - i;
    return left < q.size() && out_.compare(i, left, q, 0, left) == 0;
  };
  // scanned_ is where the last scan stopped, so a query is answered once. Example: a read that
  // ends in ESC [ stops the scan at the ESC; when "c" arrives with the next read, the scan starts
  // at that ESC, finds the whole query and answers it.
  size_t i = scanned_;
  for (; i < out_.size(); i++) {
    if (out_[i] != '\x1b') continue;
    if (at(i, da1)) {
      send("\x1b[?62;22c");
    } else if (at(i, kitty)) {
      if (keyboard_ == KITTY) send("\x1b[?0u");
    } else if (cut(i, da1) || cut(i, kitty)) {
      break;  // a query may be cut here: look again when more has come
    }
  }
  scanned_ = i;
}

void Terminal::reap() {
  // A process id may be waited for only once: after that the kernel can give it to another
  // process. status_ is meaningful only once exited_ is true.
  if (exited_ || pid_ <= 0) return;
  if (waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
}

// Waits up to ms for output and takes at most one buffer of it. The result is true only when bytes
// came, so a loop on read_some(0) drains what is there and ends without blocking. When nothing
// comes it checks whether the program has ended, which is how the waits notice an exit.
bool Terminal::read_some(int ms) {
  if (master_ < 0) return false;
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, ms) <= 0) {
    reap();
    return false;
  }
  char buf[8192];
  ssize_t n = read(master_, buf, sizeof buf);
  if (n > 0) {
    feed(buf, size_t(n));
    return true;
  }
  // EIO: every process has closed the pty's other side.
  reap();
  if (!exited_) usleep(1000);  // the end is near; do not spin on the closed side meanwhile
  return false;
}

bool Terminal::wait_until(int ms, bool (*done)(Terminal*, const void*), const void* arg,
                          const std::string& what) {
  if (start_failed_) return done(this, arg);  // nothing will come: said when it failed
  // The condition is tested after draining and before the deadline is checked, so even ms = 0
  // gives it one try. The pauses are cut into slices of at most 50 ms: with 120 ms left and no
  // output they are about 50, 50 and 20, and each one that times out also looks for the program's
  // exit.
  int64_t deadline = now_ms() + ms;
  for (;;) {
    while (read_some(0)) {}
    if (done(this, arg)) return true;
    int64_t left = deadline - now_ms();
    if (left <= 0) break;
    read_some(int(left < 50 ? left : 50));
  }
  fprintf(stderr, "e2e: gave up waiting for %s; the screen:\n%s", what.c_str(), screen().c_str());
  return false;
}

bool Terminal::wait_text(const std::string& text, int ms) {
  return wait_until(
      ms,
      [](Terminal* t, const void* a) {
        return t->screen().find(*static_cast<const std::string*>(a)) != std::string::npos;
      },
      &text, "\"" + text + "\"");
}

bool Terminal::wait_row(int y, const std::string& text, int ms) {
  // The pair holds a pointer to the caller's text, which is enough because wait_until is done with
  // it before this method returns.
  std::pair<int, const std::string*> arg{y, &text};
  return wait_until(
      ms,
      [](Terminal* t, const void* a) {
        auto* p = static_cast<const std::pair<int, const std::string*>*>(a);
        return t->row(p->first).find(*p->second) != std::string::npos;
      },
      &arg, "\"" + text + "\" in row " + std::to_string(y));
}

bool Terminal::wait_gone(const std::string& text, int ms) {
  return wait_until(
      ms,
      [](Terminal* t, const void* a) {
        return t->screen().find(*static_cast<const std::string*>(a)) == std::string::npos;
      },
      &text, "\"" + text + "\" to go");
}

bool Terminal::wait_exit(int ms) {
  bool done = wait_until(
      ms, [](Terminal* t, const void*) { return t->exited_; }, nullptr, "the program to end");
  // What it wrote last is still in the pty.
  while (done && read_some(0)) {}
  return done;
}

bool Terminal::exited() {
  while (read_some(0)) {}
  reap();
  return exited_;
}

// A program ended by a signal gives -1 here and its signal number from exit_signal(); a normal
// exit gives 0 there.
int Terminal::exit_code() { return exited_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
int Terminal::exit_signal() { return exited_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0; }

const std::string& Terminal::output() {
  while (read_some(0)) {}
  return out_;
}

std::string Terminal::restore_problem() {
  if (!exited_) return "the program still runs";
  return modes_problem();
}

std::string Terminal::modes_problem() {
  while (read_some(0)) {}
  // Position of the last occurrence, -1 when there is none. Comparing two positions tells which of
  // a pair of sequences came last: entered at 10, left at 500 and entered again at 600 counts as
  // not left, since 500 < 600.
  auto last = [&](const char* s) {
    size_t p = out_.rfind(s);
    return p == std::string::npos ? -1L : long(p);
  };
  if (last("\x1b[?1049h") < 0) return "the alternate screen was never entered";
  if (last("\x1b[?1049l") < last("\x1b[?1049h")) return "the alternate screen was not left";
  if (modes_.alternate) return "the terminal still shows the alternate screen";
  if (last("\x1b[>27u") >= 0 && last("\x1b[<u") < last("\x1b[>27u"))
    return "the kitty keyboard mode was not popped";
  if (last("\x1b]4;") >= 0 && last("\x1b]104") < last("\x1b]4;")) return "the palette was not given back";
  if (!modes_.cursor_visible) return "the cursor was left hidden";
  // When neither sequence was sent, both are -1 and the test is false: the program never touched
  // the wrap mode.
  if (last("\x1b[?7l") > last("\x1b[?7h")) return "automatic wrap was left off";
  termios t;
  // On a pty the master and the program's side share the line settings, so they can be read here
  // even after the program has ended.
  if (tcgetattr(master_, &t) != 0) return std::string("tcgetattr: ") + strerror(errno);
  if (!(t.c_lflag & ICANON) || !(t.c_lflag & ECHO) || !(t.c_lflag & ISIG)) return "raw mode was not left";
  return "";
}

// write may take only part of the bytes, so done keeps count and the loop sends the rest.
void Terminal::send(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        read_some(10);  // the program is not reading: take its output meanwhile
        continue;
      }
      ADD_FAILURE() << "write to the pty: " << strerror(errno);
      return;
    }
    done += size_t(n);
  }
}

// Example: Alt goes down as CSI 57443 u and comes up as CSI 57443;3:3 u, where 3 is 1 + Alt and :3
// marks the release.
void Terminal::send_modifier(int mod, bool down) {
  // As kitty 0.26 sends them: the press without the modifier's own bit, the release with it.
  int code = modifier_codes[mod_index(mod)];
  if (down)
    send(CSI + std::to_string(code) + "u");
  else
    send(CSI + std::to_string(code) + ";" + mods_param(mod, 3) + "u");
}

// The kitty form of a key event; key() calls it once for the press (event 1) and once for the
// release (event 3). Example: F5 with Ctrl is CSI 15;5 ~ and then CSI 15;5:3 ~. Without modifiers
// the press of Up is CSI A, but its release needs the parameters: CSI 1;1:3 A.
void Terminal::send_key(Key k, int mods, int event) {
  KeyForm f = form_of(k);
  // Back tab has no code of its own here: it is Tab, 9, with Shift added, so its press is CSI 9;2
  // u.
  if (k == BACKTAB) mods |= SHIFT;
  bool plain = mods == 0 && event == 1;
  if (f.final == '~') {
    send(CSI + std::to_string(f.number) + (plain ? "" : ";" + mods_param(mods, event)) + "~");
  } else if (f.final == 'u') {
    send(CSI + std::to_string(f.number) + (plain ? "" : ";" + mods_param(mods, event)) + "u");
  } else {
    send(CSI + (plain ? "" : "1;" + mods_param(mods, event)) + f.final);
  }
}

void Terminal::key(Key k, int mods) {
  if (keyboard_ == KITTY) {
    // Modifiers go down before the key and come up after it in reverse order, as fingers on a
    // keyboard would.
    for (int m : {SHIFT, CTRL, ALT})
      if (mods & m) send_modifier(m, true);
    send_key(k, mods, 1);
    send_key(k, mods, 3);
    for (int m : {ALT, CTRL, SHIFT})
      if (mods & m) send_modifier(m, false);
    return;
  }
  // A legacy terminal sends presses alone. BACKTAB must be handled first because its legacy string
  // is null and would otherwise be appended below. Alt puts an ESC before a plain byte; Shift and
  // Ctrl leave such a key unchanged. F1 is ESC O P alone but CSI 1;5 P with Ctrl.
  KeyForm f = form_of(k);
  int m = 1 + mods;
  if (k == BACKTAB)
    send(CSI + "Z");
  else if (f.final == 'u')
    send(std::string(mods & ALT ? "\x1b" : "") + f.legacy);
  else if (f.final == '~')
    send(CSI + std::to_string(f.number) + (mods ? ";" + std::to_string(m) : "") + "~");
  else if (k >= F1 && k <= F4 && !mods)
    send(std::string("\x1bO") + f.final);
  else
    send(CSI + (mods ? "1;" + std::to_string(m) : "") + f.final);
}

void Terminal::chord(char c, int mods) {
  if (keyboard_ == KITTY) {
    bool shift;
    // Kitty reports the unshifted key, so a capital implies Shift even when the caller did not
    // pass it. Example: 'A' sends Shift down, CSI 97;2;65 u (key a, Shift, text A), CSI 97;2:3 u,
    // and Shift up.
    char base = base_of(c, &shift);
    if (shift) mods |= SHIFT;
    for (int m : {SHIFT, CTRL, ALT})
      if (mods & m) send_modifier(m, true);
    std::string code = std::to_string(int(uint8_t(base)));
    // The associated text comes only when no Alt or Ctrl is held.
    std::string text = (mods & (ALT | CTRL)) || !(mods & SHIFT) ? "" : ";" + std::to_string(int(uint8_t(c)));
    send(CSI + code + (mods ? ";" + mods_param(mods, 1) : "") + text + "u");
    send(CSI + code + ";" + mods_param(mods, 3) + "u");
    for (int m : {ALT, CTRL, SHIFT})
      if (mods & m) send_modifier(m, false);
    return;
  }
  // Ctrl keeps the low five bits, so 'c' (0x63) becomes 0x03, and Shift then makes no difference.
  // Shift alone changes only the letters; pass other shifted characters as they are.
  if (mods & CTRL)
    c = char(c & 0x1F);
  else if ((mods & SHIFT) && c >= 'a' && c <= 'z')
    c = char(c - 'a' + 'A');
  send(std::string(mods & ALT ? "\x1b" : "") + c);
}

void Terminal::type(const std::string& text) {
  if (keyboard_ == LEGACY) {
    send(text);
    return;
  }
  for (char c : text) chord(c, 0);
}

void Terminal::tap_alt() {
  if (keyboard_ == KITTY) {
    send_modifier(ALT, true);
    send_modifier(ALT, false);
  } else {
    send(CSI + "24~");
  }
}

void Terminal::press(int mod) {
  if (keyboard_ != KITTY) ADD_FAILURE() << "a legacy terminal reports no modifier alone";
  send_modifier(mod, true);
}

void Terminal::release(int mod) {
  if (keyboard_ != KITTY) ADD_FAILURE() << "a legacy terminal reports no modifier alone";
  send_modifier(mod, false);
}

// Encodes the first code point of each cell as UTF-8; U+2500, for example, becomes the bytes E2 94
// 80. An offset found in the result is therefore a byte offset, which equals the column only while
// the cells before it are ASCII; cells() gives one character per cell.
std::string Terminal::row(int y) {
  while (read_some(0)) {}
  int rows, cols;
  vterm_get_size(vt_, &rows, &cols);
  std::string s;
  for (int x = 0; x < cols; x++) {
    VTermScreenCell c = cell(x, y);
    uint32_t ch = c.chars[0] ? c.chars[0] : ' ';
    char utf8[4];
    int n;
    if (ch < 0x80) {
      utf8[0] = char(ch);
      n = 1;
    } else if (ch < 0x800) {
      utf8[0] = char(0xC0 | ch >> 6);
      utf8[1] = char(0x80 | (ch & 0x3F));
      n = 2;
    } else if (ch < 0x10000) {
      utf8[0] = char(0xE0 | ch >> 12);
      utf8[1] = char(0x80 | (ch >> 6 & 0x3F));
      utf8[2] = char(0x80 | (ch & 0x3F));
      n = 3;
    } else {
      utf8[0] = char(0xF0 | ch >> 18);
      utf8[1] = char(0x80 | (ch >> 12 & 0x3F));
      utf8[2] = char(0x80 | (ch >> 6 & 0x3F));
      utf8[3] = char(0x80 | (ch & 0x3F));
      n = 4;
    }
    s.append(utf8, size_t(n));
  }
  return s;
}

std::string Terminal::screen() {
  int rows, cols;
  vterm_get_size(vt_, &rows, &cols);
  std::string s;
  for (int y = 0; y < rows; y++) s += row(y) + "\n";
  return s;
}

// Shows the screen as last decoded: unlike row(), it takes no pending output, so call a wait or
// row() first. VTermPos has the row before the column.
VTermScreenCell Terminal::cell(int x, int y) {
  VTermScreenCell c;
  vterm_screen_get_cell(screen_, VTermPos{y, x}, &c);
  return c;
}

VTermPos Terminal::cursor() {
  while (read_some(0)) {}
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos;
}

bool Terminal::cursor_visible() {
  while (read_some(0)) {}
  return modes_.cursor_visible;
}

bool Terminal::alternate_screen() {
  while (read_some(0)) {}
  return modes_.alternate;
}

// The order matters: output drawn for the old size is decoded first, then the emulator changes,
// and only then is the program told, so that its new page lands on a grid of the new size.
void Terminal::resize(int cols, int rows) {
  while (read_some(0)) {}
  vterm_set_size(vt_, rows, cols);
  winsize ws{};
  ws.ws_col = uint16_t(cols);
  ws.ws_row = uint16_t(rows);
  ioctl(master_, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH to the program
}

// The write calls the program has made, from /proc/PID/io ("syscw: N"); -1 when unknown.
static long write_calls(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  long n;
  // Each line of the file is a name and a number, so the pair can be read with >>. A file that
  // cannot be opened ends the loop at once.
  while (in >> key >> n)
    if (key == "syscw:") return n;
  return -1;
}

void Terminal::resize_while_output_blocked(int cols, int rows) {
  while (read_some(0)) {}
  vterm_set_size(vt_, rows, cols);
  // Non-blocking, so that the filling below ends with an error when the pty is full instead of
  // hanging; O_NOCTTY keeps it from becoming the test's controlling terminal.
  int slave = open(ptsname(master_), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (slave < 0) {
    ADD_FAILURE() << "open " << ptsname(master_) << ": " << strerror(errno);
    return;
  }
  static const char nuls[1024] = {};
  // Whole blocks fill most of the buffer, then single bytes take the room that is too small for a
  // block.
  while (write(slave, nuls, sizeof nuls) > 0) {}
  while (write(slave, nuls, 1) > 0) {}
  close(slave);
  long before = write_calls(pid_);
  winsize ws{};
  ws.ws_col = uint16_t(cols);
  ws.ws_row = uint16_t(rows);
  ioctl(master_, TIOCSWINSZ, &ws);
  // Nothing is read until the program has tried to write: its SIGWINCH handler wakes it through a
  // pipe, then it writes the page.
  int64_t deadline = now_ms() + WAIT_MS;
  // Two more calls are awaited: from 40, the loop ends at 42. When the count cannot be read (-1),
  // the wait is skipped. The loop must not call read_some, which would make room in the pty.
  while (before >= 0 && write_calls(pid_) < before + 2) {
    if (now_ms() > deadline) {
      ADD_FAILURE() << "the program wrote nothing after the resize";
      return;
    }
    poll(nullptr, 0, 1);
  }
}

void Terminal::signal(int sig) {
  // After the program has been collected its process id may belong to another process, so nothing
  // is sent then.
  if (pid_ > 0 && !exited_) kill(pid_, sig);
}

void Terminal::stop_and_continue() {
  while (read_some(0)) {}
  kill(pid_, SIGSTOP);
  // A local status, because this wait reports a stop: status_ is kept for the way the program
  // ends.
  int status;
  if (waitpid(pid_, &status, WUNTRACED) != pid_ || !WIFSTOPPED(status)) {
    ADD_FAILURE() << "the program did not stop";
    return;
  }
  termios t;
  tcgetattr(master_, &t);
  // Canonical input, echo, signal keys and output processing are what a shell sets for itself, so
  // a program that wants raw mode has to set it again after SIGCONT.
  t.c_lflag |= ICANON | ECHO | ISIG;
  t.c_iflag |= ICRNL;
  t.c_oflag |= OPOST;
  tcsetattr(master_, TCSANOW, &t);
  // Fed straight to the emulator, as if a shell had written it, so it also becomes part of
  // output(). The size less one leaves out the terminating NUL.
  static const char shell[] = "\x1b[H\x1b[2J$ fg\r\n";
  feed(shell, sizeof shell - 1);
  kill(pid_, SIGCONT);
}

bool Terminal::suspend() {
  // The foreground group may be other than the process started here, for example when that is a
  // shell with a job. A negative id makes kill signal the whole group.
  pid_t group = tcgetpgrp(master_);
  if (group <= 0) return false;
  kill(-group, SIGTSTP);
  // A group's id is the process id of its leader, so it is the leader's state that is polled.
  // waitpid would not do, as it works only for the caller's own children.
  std::string stat = "/proc/" + std::to_string(group) + "/stat";
  int64_t deadline = now_ms() + WAIT_MS;
  for (;;) {
    // The state follows the command name, which is in parentheses: "pid (name) T ...".
    std::ifstream in(stat);
    std::string line;
    std::getline(in, line);
    // The last parenthesis is searched for because the command name may itself contain one: in "12
    // (a) b) T" the state follows the second.
    size_t paren = line.rfind(')');
    if (paren != std::string::npos && line.compare(paren + 1, 2, " T") == 0) break;
    if (now_ms() > deadline) return false;
    read_some(10);  // what it writes before it stops
  }
  while (read_some(0)) {}
  return true;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// On failure it records the error and returns the original path, so the caller still has something
// to run.
std::string reachable_copy(const std::string& binary, const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(dir, ec);
  fs::path copy = fs::path(dir) / fs::path(binary).filename();
  fs::path data = fs::path(dir) / "vrc38t-data";
  // The modes are set explicitly because those of newly made files and directories depend on the
  // umask, which could shut the other user out.
  if (ec || chmod(dir.c_str(), 0755) != 0 ||
      !fs::copy_file(binary, copy, fs::copy_options::overwrite_existing, ec) ||
      chmod(copy.c_str(), 0755) != 0) {
    ADD_FAILURE() << "cannot copy " << binary << " into " << dir << ": " << ec.message();
    return binary;
  }
  fs::copy(VRC38T_DATA_DIR, data, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) ADD_FAILURE() << "cannot copy " << VRC38T_DATA_DIR << " into " << dir << ": " << ec.message();
  // Directories need the execute bit to be entered and the program needs it to run; the data files
  // are only readable.
  for (const auto& entry : fs::recursive_directory_iterator(dir, ec))
    chmod(entry.path().c_str(), entry.is_directory() || entry.path() == copy ? 0755 : 0644);
  return copy.string();
}

TempDir::TempDir(const std::string& what, const std::string& parent) {
  std::string tmpl = parent + "/vrc38t-" + what + "-XXXXXX";
  // mkdtemp replaces the X's in the string itself, so tmpl then holds the real name. path stays
  // empty on failure, and the destructor then removes nothing.
  if (mkdtemp(tmpl.data())) path = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path.empty()) std::filesystem::remove_all(path, ec);
}

// A failed ASSERT in this and the following helpers ends only the helper: the test that called it
// goes on unless it checks for the failure. Rows count from 0, so 24 is the last of 25.
void to_main_screen(Terminal& t) {
  ASSERT_TRUE(t.wait_text("Press any key to start."));
  t.key(ENTER);
  ASSERT_TRUE(t.wait_row(24, "Arrows:Move  Alt:Menu"));
}

void leave(Terminal& t) {
  t.key(F3);
  ASSERT_TRUE(t.wait_text("Return to Dos !"));
  t.key(ENTER);
  ASSERT_TRUE(t.wait_exit());
  EXPECT_EQ(t.exit_code(), 0);
}

// The first item of each pull-down, in the order Right goes through them.
static const char* const PULLDOWN_FIRST_ITEMS[] = {
    "Load", "Model Confirm", "Key assignment", "Read from radio", "Communication port", "General help"};
constexpr int PULLDOWNS = 6;

// Finds the open pull-down by its first item and goes right, wrapping from the last to the first.
// From Setup (4) to Program (3) that is five steps: 5, 0, 1, 2, 3. pulldown must be in 0..5, since
// the loop ends only when it is reached.
void menu_item(Terminal& t, int pulldown, const char* letter) {
  t.tap_alt();
  ASSERT_TRUE(t.wait_row(24, "Enter:Select"));  // drawn with the pull-down
  int at = 0;
  while (at < PULLDOWNS && t.row(2).find(PULLDOWN_FIRST_ITEMS[at]) == std::string::npos) at++;
  ASSERT_LT(at, PULLDOWNS) << t.screen();
  for (; at != pulldown; at = (at + 1) % PULLDOWNS) {
    t.key(RIGHT);
    ASSERT_TRUE(t.wait_row(2, PULLDOWN_FIRST_ITEMS[(at + 1) % PULLDOWNS]));
  }
  t.type(letter);
}

void program_item(Terminal& t, const char* letter) { menu_item(t, PROGRAM_MENU, letter); }

// Returns as soon as Enter is sent, while the read is still to come, so a test can act during it;
// read_radio waits for the end.
void start_read(Terminal& t) {
  program_item(t, "r");
  ASSERT_TRUE(t.wait_text("Read data from the radio."));
  t.key(ENTER);
}

void read_radio(Terminal& t) {
  start_read(t);
  ASSERT_TRUE(t.wait_text("Done reading the radio data."));
  t.key(ENTER);
  ASSERT_TRUE(t.wait_row(7, "146.52"));
}

// The last Enter closes the notice, and nothing is awaited after it: wait for the main screen
// before relying on it.
void write_radio(Terminal& t) {
  program_item(t, "w");
  ASSERT_TRUE(t.wait_text("Write data to the radio."));
  t.key(ENTER);
  ASSERT_TRUE(t.wait_text("Done writing the PC data."));
  t.key(ENTER);
}

// EXPECT is used because ASSERT works only in functions that return void. The file is read only
// after both the prompt and the waiting notice have gone, so that the save is not read halfway.
std::string save_with_f4(Terminal& t) {
  t.key(F4);
  EXPECT_TRUE(t.wait_text("Save file name : VRC38T.DAT"));
  t.key(ENTER);
  EXPECT_TRUE(t.wait_gone("Save file name"));
  EXPECT_TRUE(t.wait_gone("Please wait"));
  return read_file(t.data_home() + "/vrc38t/A/VRC38T/DATA/VRC38T.DAT");
}

// Enter accepts the default path, then takes the entry the list opens on. The name is looked for
// only in row 9, so the wanted file has to be listed there.
void load_file(Terminal& t, const std::string& name) {
  menu_item(t, FILE_MENU, "l");
  ASSERT_TRUE(t.wait_text("Drive & Path : A:\\VRC38T\\DATA"));
  t.key(ENTER);
  ASSERT_TRUE(t.wait_row(9, name));
  t.key(ENTER);
  ASSERT_TRUE(t.wait_text("Load file name : " + name));
  t.key(ENTER);
  ASSERT_TRUE(t.wait_row(2, "File:" + name));
}

std::string without_clock(Terminal& t) {
  std::string s;
  // The row numbers are fixed, so the terminal needs at least 25 rows.
  for (int y = 0; y < 25; y++)
    if (y != 23) s += t.row(y) + "\n";
  return s;
}

std::string cells(Terminal& t, int x, int y, int n) {
  std::string s;
  for (int i = 0; i < n; i++) {
    // Like cell(), this takes no pending output. An empty cell becomes a space, so the result has
    // exactly n characters and its index i is column x + i.
    uint32_t c = t.cell(x + i, y).chars[0];
    s += c == 0 ? ' ' : c < 128 ? char(c) : '?';
  }
  return s;
}

}  // namespace e2e
