#pragma once
// The start screen, and the version line of the About box it keeps.

void start_screen();
