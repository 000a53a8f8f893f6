// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start screen, and the version line of the About box it keeps.

// The two-line ownership notice, shown on the start screen and in the About box.
extern const char ownership_notice[2][32];

void start_screen();
