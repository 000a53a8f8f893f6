// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker: the terminal's bell, once for each time the speaker goes on.
#include "host/speaker.hpp"
#include "host/term/tty.hpp"

// The bell has no pitch of its own.
void tty_tone(unsigned) {}

void tty_speaker(bool on) {
  if (on && !tty.speaker_on && tty_active) tty_write("\a", 1);
  tty.speaker_on = on;
}
