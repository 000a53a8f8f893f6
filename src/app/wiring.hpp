// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Connects the lower layers to the higher ones at start-up: the hot keys and the idle work of the
// key wait, which the key reader calls through plain function pointers, and the menu items'
// actions, which the menu bar runs by their codes.
void wire_program();
