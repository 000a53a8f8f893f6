// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings fields and the settings file "VRC38T.BK" in the current directory (on the host,
// the configuration directory).
#include <cstdint>

constexpr int SETTINGS_BYTES = 80;

// Start-up defaults of the paths and names, the COM port, the colour mode and the exit flag.
void set_default_settings();
// Reads the settings file; a missing or short file leaves the defaults.
void settings_load();
// Writes the settings file (replacing it whole, so a failed write keeps the old one).
void settings_save();
