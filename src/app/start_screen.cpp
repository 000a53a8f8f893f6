// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/start_screen.hpp"

#include <cstdio>
#include <cstring>

#include "core/state.hpp"
#include "model/radio_models.hpp"
#include "screen/layers.hpp"

// Builds the start screen on layer 0, background first and text over it, and stores the About
// box's version line in the shared state g.
static const char about_line[] = "\xBA        VRC-38T  VERSION 1.00         \xBA";
static_assert(sizeof about_line - 1 == 40, "the About-box line is 40 cells");

// The first line has 31 characters and with its NUL fills the row; a longer one would not compile.
const char ownership_notice[2][32] = {"    (C) 1999 ZEP Communications", "       All rights reserved."};

void start_screen() {
  // The size includes the NUL, so 41 bytes are copied.
  memcpy(g.frame.about_line, about_line, sizeof about_line);
  save_layer(0);
  fill_attrs(0, g.setup.attr[COLOUR_BACK]);
  draw_screen_frame(0, 0, 24);
  put_text(0, 22, 5, "VRC-38T RADIO PROGRAMMING SOFTWARE");
  char series[40];  // the series of the model the program starts with
  // The fixed text takes 21 of the 39 usable characters; a model name over 18 is cut short.
  std::snprintf(series, sizeof series, "    FOR %s SERIES RADIO", radio_models[DEFAULT_MODEL].name);
  put_text(0, 22, 7, series);
  put_text(0, 22, 11, "       VERSION    1.00");
  put_text(0, 22, 12, "       RELEASE    06/01/1999");
  put_text(0, 22, 15, ownership_notice[0]);
  put_text(0, 22, 16, ownership_notice[1]);
  put_text(0, 22, 20, "      Press any key to start.");
  show_layer(0);
}
