// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program entry, after the host options have been taken out of the arguments.
int program_main(int argc, char** argv);
