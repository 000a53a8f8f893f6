// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The headless host and the harness that drives the program in tests.
//
// The program (or one screen of it) runs on its own thread against the headless backend of the
// host layer: a page in memory, a key queue, a virtual clock, counted beeps, a console buffer and
// temporary drives. The test thread queues keys, waits until the program blocks for input, and
// reads the page.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "host/clock.hpp"
#include "host/equipment.hpp"
#include "host/keyboard.hpp"

namespace harness {

// A fresh program: g = State{}, a blank page (character 0, attribute 07h), no keys, shift flags 0,
// virtual clock at tick 0 and local time 2026-12-22 10:00:00, no beeps, empty console buffer,
// cursor shape 6..7, drive A: mapped to a new temporary directory, the current directory another
// new temporary directory, colour adapter with 2 serial ports and 1 diskette.
void reset();
// Runs fn on the program thread and waits until it blocks for input or returns.
void start(std::function<void()> fn);
// Waits until the program thread is blocked in wait_input with no new input, or has returned.
// Fails the test if that takes longer than a generous deadline (a hung program).
void settle();
bool finished();
// Ends the program thread: if it is still running, its next wait for input leaves it (the
// headless host throws harness::Stopped through the program, caught at the thread's top).
// Called by Fixture::TearDown.
void stop();
struct Stopped {};

// Input. Each call queues, then settles; keys() and type() settle after every key, as a user
// types, so a screen that empties the keyboard buffer does not lose what follows.
void key(uint16_t key);  // one PC key (host/keyboard.hpp: KEY_F1, key_f(3), ...)
void keys(std::initializer_list<uint16_t> keys);
void type(const char* text);   // printable characters, one key each
void press(int shift_bits);    // modifier(s) go down (SHIFT_LEFT, SHIFT_CTRL, SHIFT_ALT)
void release(int shift_bits);  // and come up
void tap_alt();                // press and release of Alt alone
// Queues without settling (for input that must arrive while the program is busy).
void queue_key(uint16_t key);

// Time.
void advance_ms(int ms);  // moves the virtual clock on, then settles
void set_local_time(const LocalTime& t);
void set_equipment(uint16_t word);  // what equipment() reports from now on
using ::equipment_word;             // a word for set_equipment (host/equipment.hpp)

// Reading the page and what the program did.
char ch(int x, int y);                  // character byte of a cell
uint8_t attr(int x, int y);             // attribute byte of a cell
std::string text(int x, int y, int n);  // characters of n cells, character 0 read as a blank
std::string row(int y);                 // text(0, y, 80)
std::string screen();                   // all 25 rows, '\n' after each
int cursor_x();
int cursor_y();
bool cursor_visible();
int frames();                        // present() calls since reset
int beeps();                         // speaker switched on since reset
int tone_hz();                       // the last tone programmed
std::string console();               // what console_print wrote since reset
int shell_runs();                    // run_shell calls since reset
void fail_shell(bool fail);          // run_shell returns -1 while set
std::string printed();               // the bytes of every job printed since reset
int print_jobs();                    // jobs ended since reset, printed or failed
std::string screen_at_job_end();     // screen() as the last job ended
void set_printer_ready(bool ready);  // what printer_ready reports from now on (true after reset)
void fail_print_jobs(int count);     // the next count jobs end in failure

// Drives and files.
std::string drive_path(char letter);  // host directory of a mapped drive
std::string cwd_path();               // host directory used as the current directory
void write_host_file(const std::string& path, const std::string& bytes);
std::string read_host_file(const std::string& path);  // "" when missing
bool host_file_exists(const std::string& path);

// Odd files, made in a test's temporary directories.
// A FIFO at path. An open of it that still waits for the other end at the deadline is let go
// (and waited() says so), so that a test of code that must not wait fails instead of hanging.
struct Fifo {
  explicit Fifo(const std::string& path);
  ~Fifo();
  Fifo(const Fifo&) = delete;
  Fifo& operator=(const Fifo&) = delete;
  bool waited();

 private:
  std::string path_;
  std::mutex m_;
  std::condition_variable done_;
  bool over_ = false, waited_ = false;
  std::thread watch_;
};
// A character device node at path with the numbers of /dev/zero. False when the tests may not
// make one (no CAP_MKNOD): the case that needs it is left out then.
bool make_device_node(const std::string& path);
// The nodes a file the program opens by name must not be taken for: a FIFO, a device, or a link
// to either.
struct OddNode {
  const char* what;
  bool device, link;
};
inline constexpr OddNode odd_nodes[] = {{"FIFO", false, false},
                                        {"link to a FIFO", false, true},
                                        {"device", true, false},
                                        {"link to a device", true, true}};
// Makes c's node for the file at path: the node there, or for a link, the node "NODE" beside it
// and path a link to that. fifo holds a FIFO made. Returns the node's path, "" when the tests may
// not make a device node (the case is left out then, with a note).
std::string make_odd_node(const OddNode& c, const std::string& path, std::unique_ptr<Fifo>& fifo);
// As start, on a program thread with an ordinary user's rights: when the tests run as root, that
// thread alone takes the identity of the user nobody, the test thread stays root. The directories
// of the temporary drive and current directory are opened to others for it.
void start_as_ordinary_user(std::function<void()> fn);
// As start, on a program thread to which the directory dir is a read-only medium: a read-only
// bind mount of it in a mount namespace of the thread's own, gone with the thread (the test
// thread sees dir as it was). Returns 0, or the errno of the mount, having run nothing, when the
// tests may not mount (no CAP_SYS_ADMIN): the test skips then.
int start_on_read_only_medium(const std::string& dir, std::function<void()> fn);

// A test fixture that resets before and stops after each test.
struct Fixture : ::testing::Test {
  void SetUp() override { reset(); }
  void TearDown() override { stop(); }
};

}  // namespace harness
