// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help viewer: F1 anywhere, and the Help menu's General help and Keyboard help.

// The help for the current help context (menu path code and help topic): the full-screen
// viewer, the topic window or the index window, and the steps through the index tree. Loads the
// help file the first time. Puts the help context back when it ends; the command code left is
// the one that ended the help (CMD_ESC, CMD_ALT_TAP or CMD_HANDLED).
void help_entry();
// General Help (page 0) or Keyboard Help (page 1) over the whole screen. Returns with the
// command code that ended it: CMD_ESC (the viewer's picture stays for the caller to redraw),
// CMD_ALT_TAP or CMD_HANDLED (F1; the screen behind is back).
void full_screen_viewer(int page);
