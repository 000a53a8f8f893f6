// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The test mode and the tuning mode: the connected radio on a test frequency with a tone, its
// transmitter switched, and its seven alignment values tuned, all inside one link.
#include <cstdint>

constexpr uint8_t ERROR_LAYOUT = 100;  // the Retry/Cancel attribute that asks for the error layout

// The Program menu's "Test mode": connects, reads the frequency table and the tuning data, runs
// the test mode screen and closes the link.
void test_mode();
// The test mode window and its commands, on the link test_mode opened.
void test_mode_screen();
// F10 in the test mode: the menu of the tuning items; returns with the command code set.
void tuning_mode_menu();
// One tuning item 0..6 (the tuning item table's order).
void tuning_item(int item);
// The value of a tuning item as the bars and the tuning data report show it: the byte, or for
// the battery and squelch levels, which count downwards, 255 - byte.
uint8_t tuning_shown_value(int item);
// The value an item starts from when its byte was never set: by the tuning column of the model
// of the edit data.
uint8_t tuning_default(int item);

// The tuning item table: where each item's byte lies in the edit data (filled at start-up).
void fill_tuning_items();

// The test mode window into layer n, with the transmit mark.
void draw_test_window(int n);
// In layer n: "RX" (transmit flag 0) or "TX" (1) of the test mode window in the screen border
// info. color, the other pair in the windows color.
void mark_transmit(int n);
// "Check connection. Retry or Cancel ?" after two beeps on layer 52: 1 for Retry. Cancel first
// tries once more, silently, to take the transmitter off when the transmit flag is 1, and clears it.
int check_connection(uint8_t attr);
// The tuning data print, as F5 in the tuning mode runs it (through key_hooks.print_tuning_data).
void run_tuning_print();
