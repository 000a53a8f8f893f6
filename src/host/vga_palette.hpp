// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 16 colours of the VGA's text mode, which every front end shows the attributes in.
#include <cstdint>

// The VGA palette as 0xRRGGBB (a terminal's true colour and palette, a window's pixels).
extern const uint32_t VGA_PALETTE[16];
