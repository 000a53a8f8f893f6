#pragma once
// Fields of the state block owned by the files subsystem.
#include <cstdint>

struct FileState {
};
