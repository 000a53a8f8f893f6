// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The channel table's pop-ups and the channel moves, used by its column handlers.

// The frequency pick list for the current channel. Esc and Alt leave the command code
// CMD_HANDLED.
void pick_frequency();
// The signalling pick for the current channel's decode code. Returns the entry number picked
// with Enter (1..38) and its code text in text (TONE_TEXT_SIZE bytes), or 0 when left with Esc
// or Alt; Alt leaves the command code CMD_LETTER, so the main screen does not open the menus.
int pick_signalling(char* text);
// The Data Copy dialog for the current channel as source.
void run_data_copy();

// On the radio image, between pack_image and unpack_image; byte 15 of a record never moves.
// Channel c out, channels c+2..15 up one, channel 15 empty.
void delete_channel(int c);
// An empty channel before channel c, channels c+1..14 down one. Refused with one beep (result 1)
// when channel 15 is used.
int insert_channel(int c);
// Record and per-channel bytes of channel from over channel to.
void copy_channel(int from, int to);
