// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line on Windows, whose arguments the system keeps in UTF-16.
#include <string>
#include <vector>

// The program's arguments (its name first) in UTF-8, as the rest of the program reads them.
std::vector<std::string> program_arguments();
