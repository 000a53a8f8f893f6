// SPDX-License-Identifier: GPL-3.0-or-later
// The harness: runs the program on its own thread against the headless host and drives it.
#include "support/harness.hpp"

#ifndef _WIN32
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <random>
#include <thread>

#include "core/state.hpp"
#include "app/wiring.hpp"
#include "host/files.hpp"
#include "support/headless.hpp"

namespace fs = std::filesystem;
using headless::host;

namespace harness {

// Long enough for a loaded 2-core machine running the sanitizers; only a hung program meets it.
static constexpr auto DEADLINE = std::chrono::seconds(20);

// Joinable from start() until stop() has joined it, even if the program has ended by itself;
// stop() goes by that.
static std::thread program;
static fs::path start_dir;  // the current directory before the first reset
static fs::path temp_cwd, temp_drive;

// Uses the error_code forms, so a directory that cannot be removed does not throw out of the exit
// handler. Clearing the paths makes a second call do nothing.
static void remove_temp_dirs() {
  std::error_code ec;
  if (!temp_cwd.empty()) fs::remove_all(temp_cwd, ec);
  if (!temp_drive.empty()) fs::remove_all(temp_drive, ec);
  temp_cwd.clear();
  temp_drive.clear();
}

// The program must stop before its directories go. Joining it here also matters for the exit
// itself: a std::thread destroyed while joinable ends the process with std::terminate. The working
// directory is left before it is removed.
static void at_exit() {
  stop();
  std::error_code ec;
  if (!start_dir.empty()) fs::current_path(start_dir, ec);
  remove_temp_dirs();
}

static fs::path make_temp_dir(const char* what) {
  // A new name of its own, as mkdtemp makes one (on every system).
  static std::mt19937_64 random{std::random_device{}()};
  for (int tries = 0; tries < 100; tries++) {
    char name[64];
    std::snprintf(name, sizeof name, "vrc38t-%s-%012llx", what,
                  (unsigned long long)(random() & 0xFFFFFFFFFFFFull));
    fs::path dir = fs::temp_directory_path() / name;
    std::error_code ec;
    // create_directory returns false without an error for a directory that exists, so a name
    // already taken leads to another try and never to a shared directory.
    if (fs::create_directory(dir, ec)) return dir;
  }
  std::fprintf(stderr, "no temporary directory could be made\n");
  std::abort();
}

// Gives a test a stopped program, two new empty directories and a fresh state. stop() has to come
// first: the rest replaces what the program thread works with.
void reset() {
  stop();
  // True only on the first call, which makes the exit handler register once and keeps the
  // directory the tests were started in, not a temporary one.
  if (start_dir.empty()) {
    start_dir = fs::current_path();
    std::atexit(at_exit);
  }
  fs::path old_cwd = temp_cwd, old_drive = temp_drive;
  temp_cwd = make_temp_dir("cwd");
  temp_drive = make_temp_dir("A");
  std::error_code ec;
  fs::current_path(temp_cwd, ec);
  if (ec) {
    std::fprintf(stderr, "cd %s: %s\n", temp_cwd.string().c_str(), ec.message().c_str());
    std::abort();
  }
  // The old directories go only after the change to the new one, because some systems refuse to
  // remove the current directory.
  if (!old_cwd.empty()) fs::remove_all(old_cwd, ec);
  if (!old_drive.empty()) fs::remove_all(old_drive, ec);

  headless::reset();
  reset_files();
  map_drive('A', temp_drive.string().c_str());
  g = State{};
  wire_program();
}

// Blocks until headless::settled() holds, checked under host.m each time wake_test is notified.
// Running out of time records a failure but returns, so the test goes on.
void settle() {
  std::unique_lock lock(host.m);
  if (host.wake_test.wait_for(lock, DEADLINE, [] { return headless::settled(); })) return;
  // Copied while the lock is held, as the program may change it afterwards; it chooses between the
  // two explanations in the message.
  bool idle = host.idle;
  lock.unlock();
  ADD_FAILURE() << "the program did not settle within " << DEADLINE.count() << " s ("
                << (idle ? "woken input not taken" : "busy, not waiting for input") << "); the screen:\n"
                << screen();
}

void start(std::function<void()> fn) {
  stop();
  {
    std::lock_guard lock(host.m);
    // Set before the thread exists. If the thread did it, settle() or finished() could run first
    // and still see the state of the program before.
    host.running = true;
    host.idle = false;
  }
  program = std::thread([fn = std::move(fn)] {
    // Stopped is how a program asked to stop unwinds out of fn; it counts as a normal end. Another
    // exception would leave the thread and end the process.
    try {
      fn();
    } catch (const Stopped&) {}
    // Both ways out of fn come here. The notification wakes a settle() or stop() that is waiting
    // for this end.
    std::lock_guard lock(host.m);
    host.running = false;
    host.idle = false;
    host.wake_test.notify_all();
  });
  settle();
}

bool finished() {
  std::lock_guard lock(host.m);
  return !host.running;
}

void stop() {
  // Nothing was started, or it was joined already. A program that has ended by itself is still
  // joinable: the wait below returns at once and the join clears it up.
  if (!program.joinable()) return;
  {
    std::unique_lock lock(host.m);
    host.stopping = true;
    host.wake_program.notify_all();
    if (!host.wake_test.wait_for(lock, DEADLINE, [] { return !host.running; })) {
      lock.unlock();
      // A program that never waits for input again cannot be stopped, and the next test would
      // share the state block with it.
      std::fprintf(stderr, "harness: the program thread did not stop within %d s; the screen:\n%s",
                   int(DEADLINE.count()), screen().c_str());
      std::abort();
    }
  }
  program.join();
  std::lock_guard lock(host.m);
  // Withdrawn only after the join, so the old thread cannot miss the request and the next program
  // does not find it.
  host.stopping = false;
}

// Input.

void queue_key(uint16_t key) {
  // Queues without waiting, so a test can have several keys ready before the program takes the
  // first; key() adds the wait.
  std::lock_guard lock(host.m);
  host.keys.push_back(key);
  host.input_count++;
  host.wake_program.notify_all();
}

void key(uint16_t k) {
  queue_key(k);
  settle();
}

void keys(std::initializer_list<uint16_t> list) {
  for (uint16_t k : list) key(k);
}

void type(const char* text) {
  for (const char* p = text; *p; p++) key(key_for_char(*p));
}

static void set_shift(int flags) {
  {
    std::lock_guard lock(host.m);
    // No change is no input: nothing is counted, and there is nothing to wait for.
    if (host.shift == flags) return;
    host.shift = flags;
    host.input_count++;
    host.wake_program.notify_all();
  }
  // Outside the block above, because settle() takes host.m itself.
  settle();
}

// Adds to the keys already held, as release() takes away only the bits it is given; other shift
// keys stay down.
void press(int shift_bits) { set_shift(shift_flags() | shift_bits); }

void release(int shift_bits) { set_shift(shift_flags() & ~shift_bits); }

// Each half settles, so the program meets Alt down and Alt up as two separate changes.
void tap_alt() {
  press(SHIFT_ALT);
  release(SHIFT_ALT);
}

// Time.

void advance_ms(int ms) {
  // Widened before the multiplication: in a 32-bit int the product would overflow from 2,147,484
  // ms, about 36 minutes.
  advance_virtual_us(uint64_t(ms) * 1000);
  settle();
}

void set_local_time(const LocalTime& t) {
  std::lock_guard lock(host.m);
  host.local_base = t;
  // Stored with the virtual time at which it was set, so the two together give the starting point
  // of the local clock.
  host.local_set_us = host.us;
}

void set_equipment(uint16_t word) {
  std::lock_guard lock(host.m);
  host.equipment = word;
}

// Reading the page.

char ch(int x, int y) { return char(host.page[(y * SCREEN_COLS + x) * 2]); }

// A cell is two bytes, the character and then its attribute, so cell (3, 0) is bytes 6 and 7. The
// readers of the page and the cursor take no lock and check no range: call them when the program
// has settled.
uint8_t attr(int x, int y) { return host.page[(y * SCREEN_COLS + x) * 2 + 1]; }

std::string text(int x, int y, int n) {
  std::string s;
  for (int i = 0; i < n; i++) {
    // A zero cell reads as a space, so expected text can be written plainly. A run past the last
    // column goes on into the next row.
    char c = ch(x + i, y);
    s += c ? c : ' ';
  }
  return s;
}

std::string row(int y) { return text(0, y, SCREEN_COLS); }

std::string screen() {
  std::string s;
  for (int y = 0; y < SCREEN_ROWS; y++) s += row(y) + '\n';
  return s;
}

int cursor_x() { return host.cursor_col; }
int cursor_y() { return host.cursor_row; }
bool cursor_visible() { return !cursor_hidden(); }
int frames() { return host.frames; }

int beeps() {
  std::lock_guard lock(host.m);
  return host.beeps;
}

int tone_hz() {
  std::lock_guard lock(host.m);
  return int(host.tone_hz);
}

std::string console() {
  // The lock is held while the string is copied, so the caller gets a copy that the program can no
  // longer change.
  std::lock_guard lock(host.m);
  return host.console;
}

int shell_runs() {
  std::lock_guard lock(host.m);
  return host.shell_runs;
}

void fail_shell(bool fail) {
  std::lock_guard lock(host.m);
  host.shell_fails = fail;
}

std::string printed() {
  std::lock_guard lock(host.m);
  return host.printed;
}

int print_jobs() {
  std::lock_guard lock(host.m);
  return host.print_jobs;
}

std::string screen_at_job_end() {
  std::lock_guard lock(host.m);
  return host.page_at_job_end;
}

void set_printer_ready(bool ready) {
  std::lock_guard lock(host.m);
  host.printer_ready = ready;
}

void fail_print_jobs(int count) {
  std::lock_guard lock(host.m);
  host.printer_failures = count;
}

// Drives and files.

std::string drive_path(char letter) {
  const char* dir = drive_dir(letter);
  // A letter without a directory gives an empty string; a std::string must not be built from a
  // null pointer.
  return dir ? dir : "";
}

std::string cwd_path() { return temp_cwd.string(); }

void write_host_file(const std::string& path, const std::string& bytes) {
  // Makes missing parent directories first. Binary mode keeps line ends as given on every system,
  // and the flush brings out a failed open or write while it can still be reported.
  fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out.flush()) ADD_FAILURE() << "cannot write " << path;
}

std::string read_host_file(const std::string& path) {
  // A file that is missing or cannot be opened reads as an empty string, like an empty file;
  // host_file_exists tells the two apart.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool host_file_exists(const std::string& path) { return fs::exists(path); }

// Odd files.

#ifdef _WIN32
// Windows has no FIFO and no device node in a directory, and no user to drop to from root.
Fifo::Fifo(const std::string& path) : path_(path) {}
Fifo::~Fifo() {}
bool Fifo::waited() { return false; }
bool make_device_node(const std::string&) { return false; }
std::string make_odd_node(const OddNode&, const std::string&, std::unique_ptr<Fifo>&) {
  std::printf("no FIFO or device node: Windows has none in a directory\n");
  return "";
}
void start_as_ordinary_user(std::function<void()> fn) { start(std::move(fn)); }
#else
Fifo::Fifo(const std::string& path) : path_(path) {
  if (mkfifo(path.c_str(), 0666) != 0) ADD_FAILURE() << "mkfifo " << path << ": " << std::strerror(errno);
  // Watches for a program stuck on the FIFO. If the Fifo still exists after DEADLINE, it notes
  // that in waited_ and opens both ends for 100 ms, which frees an open that was blocked. It
  // repeats this until the destructor sets over_.
  watch_ = std::thread([this] {
    std::unique_lock lock(m_);
    while (!over_) {
      if (done_.wait_for(lock, DEADLINE, [this] { return over_; })) break;
      // An open for reading waits for a writer, one for writing for a reader: this is both.
      waited_ = true;
      int fd = open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
      // Released for the pause, so that waited() and the destructor do not have to wait for it.
      lock.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (fd >= 0) close(fd);  // a read that follows ends at once
      lock.lock();
    }
  });
}

Fifo::~Fifo() {
  {
    // over_ is set under the lock so the watcher cannot miss it between its check and its wait.
    // The join must come before the members the thread uses are destroyed.
    std::lock_guard lock(m_);
    over_ = true;
  }
  done_.notify_all();
  watch_.join();
}

bool Fifo::waited() {
  std::lock_guard lock(m_);
  return waited_;
}

bool make_device_node(const std::string& path) {
  return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;
}

std::string make_odd_node(const OddNode& c, const std::string& path, std::unique_ptr<Fifo>& fifo) {
  // With a link, the node itself is NODE beside it and path becomes a relative link to it: for
  // /tmp/d/X the node is /tmp/d/NODE. The node's own path is returned, and an empty string means
  // that none could be made.
  std::string node = c.link ? fs::path(path).parent_path().string() + "/NODE" : path;
  if (c.device) {
    if (!make_device_node(node)) {
      std::printf("no device node: the tests may not make one (CAP_MKNOD)\n");
      return "";
    }
  } else {
    fifo = std::make_unique<Fifo>(node);
  }
  if (c.link && symlink("NODE", path.c_str()) != 0)
    ADD_FAILURE() << "symlink " << path << ": " << std::strerror(errno);
  return node;
}

// The thread's own identity: the raw system calls change the calling thread alone (the C
// library's calls change every thread of the process).
static void set_thread_identity(long uid, long gid) {
  // An id of -1 leaves that id alone. Only the effective id changes; the real and saved ones stay
  // root, which is what allows the way back. Failure aborts, since later tests would otherwise run
  // under the wrong identity.
  if (syscall(SYS_setresgid, -1L, gid, -1L) != 0 || syscall(SYS_setresuid, -1L, uid, -1L) != 0) {
    std::perror("setresuid");
    std::abort();
  }
}

void start_as_ordinary_user(std::function<void()> fn) {
  if (geteuid() != 0) {
    start(std::move(fn));
    return;
  }
  // Mode 0755 lets the other user enter and list the directories, while writing stays with their
  // owner. Links are skipped because chmod follows them and could change a directory elsewhere.
  for (const fs::path& top : {temp_cwd, temp_drive}) {
    chmod(top.c_str(), 0755);
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(top))
      if (e.is_directory() && !e.is_symlink()) chmod(e.path().c_str(), 0755);
  }
  constexpr long NOBODY = 65534;
  set_thread_identity(-1, NOBODY);  // the group first, while the thread may still change it
  set_thread_identity(NOBODY, -1);
  start(std::move(fn));  // the program thread takes this thread's identity
  // The reverse order of going down: the user first, because changing the group back needs root's
  // rights again. The program thread keeps the ordinary identity.
  set_thread_identity(0, -1);
  set_thread_identity(-1, 0);
}

int start_on_read_only_medium(const std::string& dir, std::function<void()> fn) {
  // Static because the program thread can outlive this call, so a local would be gone. It stays -1
  // until the mounts have been tried.
  static std::atomic<int> mount_error;
  mount_error = -1;
  start([dir, fn = std::move(fn)] {
    // Namespaces belong to the thread: the mounts stay with it, and never reach the machine's.
    int error = 0;
    // Made private first, so no mount spreads to the rest of the system. Binding dir onto itself
    // gives it a mount of its own, and the remount then makes it read-only, as a plain bind
    // ignores that flag. The first failing step skips the others, so errno is its own.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      error = errno;
    // Stored before fn runs, so the value is there once start() returns. On an error fn is not
    // run, and the caller gets the errno instead of 0.
    mount_error = error;
    if (error == 0) fn();
  });
  return mount_error;
}
#endif

}  // namespace harness
