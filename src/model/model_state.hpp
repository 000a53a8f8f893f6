#pragma once
// Fields of the state block owned by the model subsystem.
#include <cstdint>

struct ModelState {
};
