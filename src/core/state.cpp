/*
 * Defines the program's one state block, zeroed before main runs.
 */
#include "core/state.hpp"

State g;
