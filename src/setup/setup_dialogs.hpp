// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Setup menu's dialogs: the COM port and the display colours (the help path's is with the file
// dialogs). Each leaves the command code CMD_ESC when the program is to go back to the main screen,
// another code (CMD_ALT_TAP) when the Setup menu is to be shown again.

// "Setup Communication Port": COM1 or COM2 into the COM port setting. Without a second port the
// setting becomes COM1 and a box says so.
void port_dialog();
// "Display Color Mode": Color (then the colour dialog) or Black & White. A monochrome display is
// refused with a box and stays Black & White.
void display_colour_dialog();
// "Setup Display Color": the eight colour roles and the two unlabelled slots, each change shown
// at once over the main screen. Ends with CMD_ESC or CMD_ALT_TAP; every change is kept.
void colour_dialog();
