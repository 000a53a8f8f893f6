#pragma once
// Teletype output at the cursor, outside the screen layers (as DOS prints plain text).
void console_print(const char* text);
