// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/radio_ops.hpp"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "cli/differences.hpp"
#include "files/backup.hpp"
#include "setup/settings.hpp"
#include "core/state.hpp"
#include "host/clock.hpp"
#include "host/process.hpp"
#include "host/serial.hpp"
#include "link/protocol.hpp"
#include "link/serial_link.hpp"
#include "model/layout.hpp"

// Also leaves out the note that tells where write_radio saved its backup; error messages are
// printed all the same.
bool cli_quiet;
char read_backup[4200];
void (*cli_report)(const char* what, uint16_t total, uint16_t done);

// Nothing clears it once set, so a stop asked for in one operation also holds for the operations
// after it in the same run. Atomic because on_interrupt sets it outside the normal flow while the
// link code polls it.
static std::atomic<bool> interrupted;
static void on_interrupt() { interrupted = true; }

// The progress bar on stderr: blocks, percent and the time left, while a terminal is attached.
static struct {
  // Only the pointer is kept, so the text must outlive the operation; the callers pass string
  // literals.
  const char* what;
  uint64_t start_us;
  bool shown;
} bar;

// total must not be 0, as it is a divisor. With total 1024 and done 512 after 2 s: 50 percent, 16
// of 32 cells filled, and 2.0 s left, by scaling the elapsed time with what remains. With done 0
// the time left shows as 0.
static void show_progress(uint16_t total, uint16_t done) {
  // A report hook comes before the quiet and terminal checks, so it gets progress even when no bar
  // could be drawn.
  if (cli_report) {
    cli_report(bar.what, total, done);
    return;
  }
  if (cli_quiet || !is_terminal(2)) return;
  int percent = int(done * 100 / total);
  double elapsed = double(clock_us() - bar.start_us) / 1e6;
  double left = done ? elapsed * (total - done) / done : 0;
  char cells[33];
  int full = done * 32 / total;
  for (int i = 0; i < 32; i++) cells[i] = i < full ? '#' : '.';
  cells[32] = 0;
  // The carriage return redraws the bar over itself; the blank at the end wipes the last character
  // when the text gets one shorter.
  std::fprintf(stderr, "\r%s [%s] %3d/%d blocks %3d%%  %4.1f s left ", bar.what, cells, done / BLOCK_LENGTH,
               total / BLOCK_LENGTH, percent, left);
  bar.shown = true;
}

static bool stop_asked() { return interrupted; }

// The next part of an operation: the bar starts again, and a report says so at once.
static void next_phase(const char* what) {
  // bar.shown stays as it is, so a bar already on the terminal still gets its line end from
  // end_bar.
  bar.what = what;
  bar.start_us = clock_us();
  if (cli_report) cli_report(what, 1, 0);
}

// Must run before the link is opened: it installs the progress and stop callbacks the link code
// calls during the exchanges. The hook first hears "connecting", while bar.what already holds the
// name of the operation for the first progress call.
static void begin(const char* what) {
  bar = {what, clock_us(), false};
  if (cli_report) cli_report("connecting", 1, 0);
  link_watch = LinkWatch{nullptr, show_progress, stop_asked};
  catch_interrupt(on_interrupt);
}

// Call it before any message on stderr, or the message lands on the bar's line. A second call
// prints nothing, because the flag is cleared.
static void end_bar() {
  if (bar.shown) std::fprintf(stderr, "\n");
  bar.shown = false;
}

static const char* port_name() { return g.setup.com_port ? "COM2" : "COM1"; }

void choose_port(const std::string& port) {
  // The settings come first so that a port given on the command line overrides the stored one; an
  // empty port leaves the stored one in force.
  settings_load();
  if (port.empty()) return;
  if (strcasecmp(port.c_str(), "COM1") == 0 || strcasecmp(port.c_str(), "COM2") == 0) {
    // The fourth character picks the port: "COM2" gives '2' - '1' = 1.
    g.setup.com_port = uint8_t(port[3] - '1');
    return;
  }
  // The path is bound to slot 0, and com_port is then set to 0 so that this slot is the one used.
  map_port(0, port.c_str());
  g.setup.com_port = 0;
}

// Why a connect failed, in a line.
static int connect_failed(int r, bool writing) {
  end_bar();
  const char* device = port_device(g.setup.com_port);
  // Tested first, since a stop can surface as a failed connect and the other messages would then
  // blame the radio.
  if (interrupted)
    std::fprintf(stderr, "vrc38t: stopped\n");
  else if (r == CONNECT_LINK_FAILED && g.link.reason[0]) {
    // The reason as the Check connection question gives it, and what to do about it.
    char reason[sizeof g.link.reason];
    link_open_reason(reason, sizeof reason);
    std::fprintf(stderr, "vrc38t: %s%s%s\n", reason, g.link.fix[0] ? ": " : "", g.link.fix);
  } else if (r == CONNECT_LINK_FAILED)
    std::fprintf(stderr, "vrc38t: %s (%s): no answer from the radio (check the cable and that it is on)\n",
                 port_name(), device);
  else if (r == CONNECT_MODEL_NONE && !writing)
    std::fprintf(stderr, "vrc38t: the radio's model is not set (Model type is none.): nothing to read\n");
  else if (r == CONNECT_MODEL_NONE)
    std::fprintf(stderr, "vrc38t: the radio's model is not set; --force writes it all the same\n");
  else if (writing)
    std::fprintf(stderr,
                 "vrc38t: the radio is of another model or destination than the file; --force writes it all "
                 "the same\n");
  else
    std::fprintf(stderr, "vrc38t: the radio is not a model this program knows (Check radio type)\n");
  // Each branch above ends here, so callers return this result without closing the link
  // themselves.
  link_close();
  return 1;
}

// One more read of every block; the blocks that differ from image are read again until two
// reads agree, at most three times.
static int verify_read(uint8_t image[IMAGE_SIZE]) {
  // Returns -1 when a read fails, otherwise the number of blocks that never agreed. Blocks that
  // settle are corrected in image itself.
  uint8_t again[IMAGE_SIZE];
  if (read_radio_image(again)) return -1;
  int bad = 0;
  for (int a = 0; a < IMAGE_SIZE; a += BLOCK_LENGTH) {
    uint8_t last[BLOCK_LENGTH];
    std::memcpy(last, again + a, BLOCK_LENGTH);
    bool agreed = std::memcmp(image + a, last, BLOCK_LENGTH) == 0;
    // A fresh read settles the block when it equals the read just before it or the one in image.
    // With A in image and B in the second read, a fresh B replaces A and a fresh A keeps it; a
    // fresh C becomes the one to match next.
    for (int tries = 0; !agreed && tries < 3; tries++) {
      uint8_t fresh[BLOCK_LENGTH];
      if (radio_read_block(uint16_t(a), fresh)) return -1;
      agreed =
          std::memcmp(fresh, last, BLOCK_LENGTH) == 0 || std::memcmp(fresh, image + a, BLOCK_LENGTH) == 0;
      if (agreed) std::memcpy(image + a, fresh, BLOCK_LENGTH);
      std::memcpy(last, fresh, BLOCK_LENGTH);
    }
    if (!agreed) {
      if (bad++ == 0) std::fprintf(stderr, "vrc38t: blocks that read differently every time:");
      std::fprintf(stderr, " 0x%03X", a);
    }
  }
  if (bad) std::fprintf(stderr, "\n");
  return bad;
}

int read_radio(uint8_t image[IMAGE_SIZE], bool verify) {
  begin("reading");
  int r = radio_connect_check(CONNECT_READ, g.model.edit);
  if (r != CONNECT_OK) return connect_failed(r, false);
  int failed = read_radio_image(image);
  // The second pass runs only after a complete first read; bad is then -1, 0 or a count of blocks.
  int bad = !failed && verify ? verify_read(image) : 0;
  link_close();
  end_bar();
  if (failed || bad < 0) {
    // Ctrl+C ends the read at the next block: the radio did not stop answering.
    if (interrupted)
      std::fprintf(stderr, "vrc38t: stopped during the read\n");
    else
      std::fprintf(stderr, "vrc38t: %s: the radio stopped answering during the read\n", port_name());
    return 1;
  }
  // verify_read has already named these blocks on stderr. No backup is made of an image that is in
  // doubt.
  if (bad > 0) return 1;
  // A failed backup is only a warning, as the image itself was read whole. The path is emptied so
  // that nobody takes it for a saved file.
  if (save_backup(image, read_backup, sizeof read_backup) != 0) {
    read_backup[0] = 0;
    std::fprintf(stderr, "vrc38t: warning: no backup of the read: %s\n", std::strerror(errno));
  }
  return 0;
}

int write_radio(const uint8_t image[IMAGE_SIZE], bool force, bool backup, bool verify) {
  begin("writing");
  int r = radio_connect_check(CONNECT_WRITE, image);
  // force overrides only these two results; a failed link still ends the operation below.
  if (r == CONNECT_WRONG_TYPE || r == CONNECT_MODEL_NONE) {
    if (!force) return connect_failed(r, true);
    r = CONNECT_OK;
  }
  if (r != CONNECT_OK) return connect_failed(r, true);
  // The old contents must be read and on disk before the first block goes out, so any failure in
  // here returns with the radio untouched.
  if (backup) {
    uint8_t old[IMAGE_SIZE];
    next_phase("saving the radio's contents");
    if (read_radio_image(old)) {
      link_close();
      end_bar();
      std::fprintf(stderr, "vrc38t: %s; nothing written\n",
                   interrupted ? "stopped while the radio's contents were saved"
                               : "the radio stopped answering while its contents were saved");
      return 1;
    }
    char path[4200];
    if (save_backup(old, path, sizeof path) != 0) {
      link_close();
      end_bar();
      std::fprintf(
          stderr,
          "vrc38t: no backup of the radio's contents (%s); nothing written (--no-backup writes without)\n",
          std::strerror(errno));
      return 1;
    }
    end_bar();
    if (!cli_quiet) std::fprintf(stderr, "vrc38t: the radio's contents were saved in %s\n", path);
  }
  next_phase("writing");
  if (write_radio_image(image)) {
    link_close();
    end_bar();
    const char* why = interrupted ? "stopped" : "the radio stopped answering";
    // Set once a block has gone out, so it separates a half-written radio from one that was never
    // changed.
    if (g.link.partial_write)
      std::fprintf(stderr,
                   "vrc38t: %s: the write did not end: the radio now holds a partial write and must be "
                   "written again\n",
                   why);
    else
      std::fprintf(stderr, "vrc38t: %s before the first block was written: the radio is as it was\n", why);
    return 1;
  }
  if (!verify) {
    link_close();
    end_bar();
    return 0;
  }
  uint8_t back[IMAGE_SIZE];
  next_phase("verifying");
  int failed = read_radio_image(back);
  link_close();
  end_bar();
  // The result is 1 here although the write itself finished, so a 1 does not mean that the radio
  // is unchanged.
  if (failed) {
    std::fprintf(stderr, "vrc38t: written, but not verified: %s during the read-back\n",
                 interrupted ? "stopped" : "the radio stopped answering");
    return 1;
  }
  // Bytes from RADIO_WRITE_END on are not written and may rightly differ, so they stay out of the
  // comparison.
  if (std::memcmp(back, image, RADIO_WRITE_END) != 0) {
    std::fprintf(stderr, "vrc38t: written, but the radio holds other data than the file:\n");
    print_differences(stderr, image, "file", back, "radio", RADIO_WRITE_END);
    return 1;
  }
  return 0;
}
