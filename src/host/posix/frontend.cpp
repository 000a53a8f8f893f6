// The front end's hooks, set when it opens.
#include "host/posix/posix.hpp"

FrontendHooks frontend;
