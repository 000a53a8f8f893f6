// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The service modes: asked for on the command line, confirmed by the key file.

// Memory-map mode when argument 1 is "memmap", extended edit mode when argument 1 or 2 is
// "fmake" (either case).
void evaluate_command_line(int argc, char** argv);
// The key file's path: the help path joined with "vrc38t.kdf".
void key_file_path(char* path, int size);
// 0 when the key file holds the service access code in its first 12 bytes, 1 otherwise.
int key_file_check();
