// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the items of the pull-downs do, where it is more than a call of the screen they open.

void about_box();
// Save, Print and eXit run like their hot keys: not inside a hot-key action.
void save_item();
void print_item();
void exit_item();
void go_to_dos_item();
void help_item();
