#pragma once
// Fields of the state block owned by the menus subsystem.
#include <cstdint>

struct MenuState {
};
