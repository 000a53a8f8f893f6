// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hands the terminal to the user's shell ($SHELL, else /bin/sh) until it ends.
// Returns 0 when the shell ran, -1 when it could not be started.
int run_shell();
