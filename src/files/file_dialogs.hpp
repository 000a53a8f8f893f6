// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file dialogs: Drive & Path input, directory list, Save As name input, the confirmation
// with its over-write warning, and the disk checks that guard them.
#include <cstdint>

// The File menu's items. file_save is also the F4 hot key: the save to the current data file
// under the current data path, with the over-write warning. Each ends with the command code
// CMD_ESC (back to the main screen) or another code (back to the File menu).
void file_load();
void file_save();
void file_save_as();
void file_delete();

// Dialog kinds.
constexpr int KIND_LOAD = 0;
constexpr int KIND_SAVE_AS = 1;
constexpr int KIND_DELETE = 2;
constexpr int KIND_SAVE = 3;  // under the current data file name

// Normalises path (30-byte field) in place. 0: usable, and name is empty or the file is there;
// 1: usable, the file is not there; -1 no drive letter and colon; -2 drive B without a second
// floppy; -3 the directory is not there or a critical error on it; -4 a critical error looking
// for the file. Negative results have been shown, with a key press.
int drive_path_check(char* path, const char* name);
// 0 when the drive has need bytes free, -1 when not ("Disk Full" shown), -2 a critical error (shown).
int free_space_check(char drive, int64_t need);
bool second_floppy_present();

// The Setup menu's "Drive & Path" of the help file: taken only when the directory holds the help
// file. Leaves CMD_ESC to go back to the main screen, CMD_ALT_TAP to show the Setup menu again.
void help_path_dialog();

// Kind 0, 1 or 2: the whole interaction, from the Drive & Path input.
void file_dialog(int kind);
// Reads the data path's directory and lets the user pick a name into the working file name.
// 0 a file was chosen and handled, -1 Esc, -2 Alt, -10 no data file or the directory unreadable.
int directory_list(int kind);
void save_as_input();
// Asks, then loads, saves or deletes the working file name. 0 done or Esc, else nonzero.
int confirm_and_act(int kind);
