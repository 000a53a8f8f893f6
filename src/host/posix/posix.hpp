#pragma once
// What the POSIX parts of the host layer (clock, serial port, shell, printer) share with the front
// end that draws the page: the monotonic clock, and the front end's hooks. The POSIX parts never
// draw; while they wait they let the front end show what changed, and around the shell they let
// it hand its terminal over and take it back.
#include <cstdint>

int64_t monotonic_ms();

struct FrontendHooks {
  void (*show_page)();     // draw what changed on the page since it was last drawn
  void (*before_shell)();  // hand the terminal to the shell, in its normal modes
  void (*after_shell)();   // take it back and draw the whole page again
};
// Set by the front end when it opens; the hooks left null do nothing.
extern FrontendHooks frontend;

inline void frontend_show_page() {
  if (frontend.show_page) frontend.show_page();
}
