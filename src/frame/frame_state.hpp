#pragma once
// Fields of the state block owned by the frame subsystem.
#include <cstdint>

struct FrameState {
};
