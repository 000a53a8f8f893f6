#include "frame/state.hpp"

State g;
