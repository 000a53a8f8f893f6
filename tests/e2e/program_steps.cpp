// Steps of the program that several end-to-end tests take.
#include "e2e/program_steps.hpp"

#include <string>

#include <gtest/gtest.h>

namespace e2e {

void start(Terminal& t) {
  ASSERT_TRUE(t.wait_text("Press any key to start."));
  t.key(ENTER);
  ASSERT_TRUE(t.wait_row(24, "Arrows:Move  Alt:Menu"));
}

// The first item of each pull-down, in the order Right goes through them.
static const char* const PULLDOWN_FIRST_ITEMS[] = {
    "Load", "Model Confirm", "Key assignment", "Read from radio", "Communication port", "General help"};
constexpr int PULLDOWNS = 6, PROGRAM_PULLDOWN = 3;

// The bar opens on the pull-down last used; each Right waits for the next one, so a slow
// program is never sent past Program.
void program_item(Terminal& t, const char* letter) {
  t.tap_alt();
  ASSERT_TRUE(t.wait_row(24, "Enter:Select"));  // drawn with the pull-down
  int at = 0;
  while (at < PULLDOWNS && t.row(2).find(PULLDOWN_FIRST_ITEMS[at]) == std::string::npos) at++;
  ASSERT_LT(at, PULLDOWNS) << t.screen();
  for (; at != PROGRAM_PULLDOWN; at = (at + 1) % PULLDOWNS) {
    t.key(RIGHT);
    ASSERT_TRUE(t.wait_row(2, PULLDOWN_FIRST_ITEMS[(at + 1) % PULLDOWNS]));
  }
  t.type(letter);
}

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

void leave(Terminal& t) {
  t.key(F3);
  ASSERT_TRUE(t.wait_text("Return to Dos !"));
  t.key(ENTER);
  ASSERT_TRUE(t.wait_exit());
  EXPECT_EQ(t.exit_code(), 0);
}

}  // namespace e2e
