#pragma once
// What the items of the pull-downs do.

// Runs item i of pull-down m. An item whose screen is not there leaves the command code as it
// was, so the pull-down stays open.
void run_menu_item(int m, int i);
void about_box();
