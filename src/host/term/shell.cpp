// The shell escape: the terminal handed to the user's shell in its normal modes, then taken back.
#include <cerrno>
#include <csignal>
#include <string>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/shell.hpp"
#include "host/term/cp437.hpp"
#include "host/term/tty.hpp"

// The page's rows above the cursor, as plain text on the normal screen: the program's word to the
// user ("Type EXIT to return ...") stays above the shell's prompt, as it did on one screen.
static void print_rows_above_cursor() {
  std::string text;
  for (int y = 0; y < tty.cursor_row && y < SCREEN_ROWS; y++) {
    std::string line;
    for (int x = 0; x < SCREEN_COLS; x++) line += cp437_glyph(tty.page[(y * SCREEN_COLS + x) * 2]);
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\r\n";
  }
  tty_write(text.data(), text.size());
}

int run_shell() {
  const char* shell = getenv("SHELL");
  if (!shell || !*shell) shell = "/bin/sh";
  int report[2];  // the child writes errno here when the shell cannot be started
  if (pipe2(report, O_CLOEXEC) != 0) return -1;

  tty_leave();
  print_rows_above_cursor();
  // Ctrl+C and Ctrl+\ in the shell reach the whole foreground group: they are the shell's.
  struct sigaction ignore {
  }, old_int, old_quit;
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);

  pid_t pid = fork();
  if (pid == 0) {
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    close(report[0]);
    execl(shell, shell, static_cast<char*>(nullptr));
    int e = errno;
    if (write(report[1], &e, sizeof e) < 0) {
      // The parent sees the exit code all the same.
    }
    _exit(127);
  }
  close(report[1]);
  bool started = pid > 0;
  if (started) {
    int e;
    ssize_t n;
    while ((n = read(report[0], &e, sizeof e)) < 0 && errno == EINTR) {}
    if (n > 0) started = false;
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  }
  close(report[0]);

  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  tty_enter();
  renderer_reset(&tty.renderer, RenderMode(tty.renderer.mode));
  tty_resized = 1;  // the size may have changed meanwhile
  tty_check_size();
  return started ? 0 : -1;
}
