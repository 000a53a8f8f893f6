#pragma once
// Fields of the state block owned by the setup subsystem.
#include <cstdint>

struct SetupState {
};
