// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the Win32 parts of the host layer share: text between the program's UTF-8 and the
// system's UTF-16, and the system's words for an error.
#include <cstdint>
#include <string>

#include <windows.h>

// UTF-8 to UTF-16 and back; an invalid sequence becomes U+FFFD.
std::wstring widen(const std::string& text);
std::string narrow(const std::wstring& text);
// The system's message for an error code (GetLastError), one line without its full stop.
std::string error_text(DWORD error);
// Sleeps until clock_us() has reached us.
void sleep_until_us(uint64_t us);
// The value of an environment variable, "" when it is not set.
std::string env_value(const char* name);
