#pragma once
// A program run to its end, its output taken: for the programs that are no full-screen program
// (cmake, cpack, groff, vrc38t --list-ports).
#include <string>
#include <utility>
#include <vector>

namespace e2e {

struct Ran {
  int status = -1;  // the exit status, -1 when it did not exit
  std::string out;  // standard output and standard error together
};

// Runs argv[0] (looked up in a plain PATH) with the environment of the test and env on top, and
// waits for it to end (generously: cpack strips two programs of the sanitizer build).
Ran run(const std::vector<std::string>& argv,
        const std::vector<std::pair<std::string, std::string>>& env = {});

}  // namespace e2e
