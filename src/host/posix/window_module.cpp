// SPDX-License-Identifier: GPL-3.0-or-later
// The window front end, loaded when it is asked for.
#include "host/posix/window_module.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include "host/config.hpp"

// Searches two places under the program's directory, the first readable file winning and an empty
// path meaning none; the check and the loader each search anew, and the loader turns every failure
// into null with a message.
static std::string module_path() {
  std::string dir = program_dir();
  if (dir.empty()) return "";
  for (const std::string& path :
       {dir + "/vrc38t-window.so", dir + "/" + VRC38T_WINDOW_FROM_BIN + "/vrc38t-window.so"}) {
    if (access(path.c_str(), R_OK) == 0) return path;
  }
  return "";
}

bool window_module_found() { return !module_path().empty(); }

const WindowFrontEnd* load_window_module(std::string& error) {
  std::string path = module_path();
  if (path.empty()) {
    error = std::string("the window front end is not installed (the package ") + WINDOW_PACKAGE + ")";
    return nullptr;
  }
  // RTLD_NOW makes an unresolved function fail here, where dlerror() can still explain it, not at
  // its first call.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    error = std::string("cannot load the window front end: ") + dlerror();
    return nullptr;
  }
  auto* front = static_cast<const WindowFrontEnd*>(dlsym(module, WINDOW_FRONT_END_SYMBOL));
  if (!front) {
    error = path + ": not the window front end of this vrc38t";
    return nullptr;
  }
  // The module stays open because the table lies inside it.
  return front;
}
