// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The memory map editor: the radio image as a hexadecimal grid, any byte overwritten in place.

// The Program menu's "Memory map": pack_image, the editing loop until Esc or a tap of Alt (the
// command code stays CMD_ESC or CMD_ALT_TAP), then unpack_image.
void memory_map();
