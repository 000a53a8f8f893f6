// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Message boxes and the two choice dialogs.
#include <cstdint>

void info_box(const char* text1, const char* text2);    // no wait
void notice_box(const char* text1, const char* text2);  // one beep, waits for a key
void error_box(const char* text, int kind);             // two beeps, no wait
void path_error_box(const char* path);
void file_not_found_box();
void disk_full_box();
void critical_error_box(int code);
// The box of the host's critical-error code; waits for a key and clears the code.
void show_critical_error();
void help_missing_box();
void invalid_data_box();
void com_fallback_box();
// Result 1 for Ok / Retry, 0 for Cancel. Layer n holds the screen behind, n + 1 the redraws.
// Retry/Cancel with attr 100 uses the general message color and the error layout.
int ok_cancel(int n, uint8_t attr, const char* text1, const char* text2, int choice);
int retry_cancel(int n, uint8_t attr, const char* text1, const char* text2, int choice);
