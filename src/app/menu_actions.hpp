// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the items of the pull-downs run: the menu bar's action codes to the screens they open.
#include "menus/pulldowns.hpp"

void run_menu_action(MenuAction action);
