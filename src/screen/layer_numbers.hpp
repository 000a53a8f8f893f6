// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The screen layers in use, in one place so that no two screens that can be open together share
// one. A pop-up keeps the screen behind it in its layer n and redraws itself in n + 1.

// The main screen and the menus.
constexpr int LAYER_MAIN = 0;      // the start screen, the screen behind the menu bar
constexpr int LAYER_PULLDOWN = 1;  // the pull-downs but Edit
constexpr int LAYER_BOX = 5;       // message boxes, the About box
constexpr int LAYER_LINE_EDITOR = 6;
constexpr int LAYER_HOT_KEY = 7;         // the screen behind a hot-key action
constexpr int LAYER_CTRL_HELD = 9;       // the screen kept while Ctrl is held
constexpr int LAYER_CHANNELS = 10;       // the channel table's work layer
constexpr int LAYER_EDIT_PULLDOWN = 11;  // the Edit pull-down; behind the frequency pick list
constexpr int LAYER_FREQUENCY_PICK = 12;
constexpr int LAYER_DATA_COPY = 13;  // and 14
constexpr int LAYER_PICK = 18;       // the ST/DST pick lists: 18 and 19
// File dialogs and the editors' dialogs.
constexpr int LAYER_PATH_DIALOG = 20;  // Drive & Path, Model Confirm: and 21
constexpr int LAYER_DIRECTORY_LIST = 22;
constexpr int LAYER_NAME_DIALOG = 24;  // Save As: and 25
constexpr int LAYER_CHOICE = 28;       // the file dialogs' and Model Confirm's questions: and 29
constexpr int LAYER_EDITOR = 30;       // key assignment, optional features, signalling table: and 31
constexpr int LAYER_SAVE_CHOICE = 32;  // the F4 save's question inside another file dialog: and 33
// The test mode and the tuning mode.
constexpr int LAYER_TEST_WINDOW = 40;  // and 41
constexpr int LAYER_TUNING_MENU = 42;  // and 43
constexpr int LAYER_TEST_WAIT = 44;
constexpr int LAYER_TUNING_ITEM = 46;  // and 47, the bar window
constexpr int LAYER_TEST_FAILURE = 48;
// The radio operations.
constexpr int LAYER_RADIO_QUESTION = 50;
constexpr int LAYER_PROGRESS = 51;
constexpr int LAYER_RADIO_RETRY = 52;
constexpr int LAYER_TABLE = 57;  // the RF frequency table (and 58), the memory map
// Setup, shell and exit.
constexpr int LAYER_SETUP_DIALOG = 60;  // the port and help path dialogs: and 61
constexpr int LAYER_COLOUR_MODE = 63;
constexpr int LAYER_COLOUR_PREVIEW = 67;
constexpr int LAYER_COLOUR_DIALOG = 68;
constexpr int LAYER_SHELL = 70;
constexpr int LAYER_EXIT = 71;  // and 72
constexpr int LAYER_MODEL_NONE_QUESTION = 80;
// Help and printing.
constexpr int LAYER_HELP = 82;  // and 83
constexpr int LAYER_HELP_VIEWER = 84;
constexpr int LAYER_HELP_LOADING = 87;
constexpr int LAYER_PRINT = 93;  // and 94, 95
constexpr int LAYER_HELP_PRINT = 100;
