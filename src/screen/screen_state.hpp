#pragma once
// Fields of the state block owned by the screen subsystem.
#include <cstdint>

struct ScreenState {
};
