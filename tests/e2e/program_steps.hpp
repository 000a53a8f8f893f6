#pragma once
// Steps of the program that several end-to-end tests take, each waiting for what it leads to.
#include "e2e/pty_terminal.hpp"

namespace e2e {

// The start screen's key, up to the main screen.
void start(Terminal& t);
// Program menu, then the item with the hot letter.
void program_item(Terminal& t, const char* letter);
// Program, Read from radio, Ok.
void start_read(Terminal& t);
// A whole read, up to the main screen with the radio's channels (the demo radio's first one).
void read_radio(Terminal& t);
// F3 and Ok: the program ends with status 0.
void leave(Terminal& t);

}  // namespace e2e
