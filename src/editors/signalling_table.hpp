#pragma once
// The Signalling Table editor, and the rule that keeps the channels' copies of the codes.
#include <cstdint>

// Parses text into entry number n (1..38); a malformed text leaves the entry as it was.
void store_signalling_entry(int n, char* text);
// Every slot 0..31 whose decode or encode signalling number is n takes entry n's code for it;
// the rows of the channels among them are drawn again in the main screen (layer 0).
void update_channels_for_entry(int n);
void run_signalling_table();
