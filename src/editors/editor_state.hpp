#pragma once
// Fields of the state block owned by the editors subsystem.
#include <cstdint>

struct EditorState {
};
