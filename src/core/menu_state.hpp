// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fields of the state block owned by the menu bar.
#include <cstdint>

struct MenuState {
  uint16_t current;      // open pull-down: 0 File, 1 Model, 2 Edit, 3 Program, 4 Setup, 5 Help
  uint16_t selected[6];  // selected item of each pull-down, kept between openings
};
