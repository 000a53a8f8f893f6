// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Leaving the program: the shell escape and the exit confirmation.

// "Go to DOS": hands the terminal to the user's shell until it ends. The screen is left as the
// shell escape drew it; the caller sets CMD_ESC so that the main screen is drawn again.
void go_to_dos();
// "Return to Dos !": 1 for Ok, 0 for Cancel. Sets the exit flag to the answer and the command
// code to CMD_ESC (Ok, or the dialog left with Esc) or CMD_HANDLED (Cancel, or an Alt tap).
int exit_confirmation();
