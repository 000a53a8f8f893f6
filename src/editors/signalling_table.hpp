// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Signalling Table editor: the channels that use an entry take its code as it changes.
void run_signalling_table();
