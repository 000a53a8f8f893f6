// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The menu bar on row 0 and its six pull-down menus.
#include "menus/pulldowns.hpp"

// Runs the action of the item chosen: the program registers it at start-up (app/wiring.cpp); while
// it is null an item runs nothing.
extern void (*menu_action_hook)(MenuAction action);

// Runs until the user leaves the menus; returns with the command code CMD_ESC or CMD_ALT_TAP.
void run_menu_bar();
// Puts the bar text into row 0 of layer n.
void draw_menu_bar(int n);
// Draws pull-down m with its selected item over a copy of layer 0 into layer n.
void draw_pulldown(int n, int m, int selected);
