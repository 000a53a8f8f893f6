// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding and loading the window front end, the shared object vrc38t-window.so: beside the
// program in its build tree, else in VRC38T_WINDOW_FROM_BIN relative to its bin directory (the
// package vrc38t-window installs it there).
#include <string>

#include "host/window/window.hpp"

// The name of the package that holds the window front end, for the message when it is missing.
constexpr const char* WINDOW_PACKAGE = "vrc38t-window";

// Whether the window front end is there to load.
bool window_module_found();
// Loads it; its table, or null with error set.
const WindowFrontEnd* load_window_module(std::string& error);
