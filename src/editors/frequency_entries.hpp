// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The entries of the RF frequency table in the edit data.

// True when byte +0 or byte +4 of frequency table entry k (0..14) is not 0xFF.
bool entry_is_used(int k);
