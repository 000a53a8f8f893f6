// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The date-and-time field of the main screen, in its bottom frame row.

// Mode 0 draws it, mode 1 draws it only when the second has changed since the last call,
// mode 2 only refreshes the remembered text (the next key wait draws it).
void update_clock_line(int mode);
// Milliseconds until the next second can begin, for a key wait that keeps the field current.
int clock_wait_ms();
