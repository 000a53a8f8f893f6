#pragma once
// Fields of the state block owned by the link subsystem.
#include <cstdint>

struct LinkState {
};
