// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Signalling Table window: the 38 entries of the signalling table in five columns.
// Cursors are entry indexes 0..37 (entry numbers 1..38).

// The window in layer n with every value and the cursor on entry index cursor, and its status
// row. With help topic 22 (the channel table's pick) the cursor covers the value as well as the
// number.
void draw_signalling_window(int n, int cursor);
// Entry old back to the windows color, entry new highlighted.
void move_signalling_cursor(int n, int old, int cursor);
// The tone code text of entry number n (1..38), empty for an empty entry; text holds
// TONE_TEXT_SIZE bytes.
void signalling_text(int n, char* text);
// Where the 5-character value of entry index i stands.
int signalling_value_x(int i);
int signalling_row(int i);
// The entry index Left and Right lead to from index i: the neighbouring column of the five,
// wrapping between the first and the last (which has six lines).
int signalling_left(int i);
int signalling_right(int i);
