// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The RF Frequency Table editor: the 15 frequencies channels take, each with its channel step.
void run_frequency_table();
