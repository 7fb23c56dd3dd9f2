#include "platform/host_env.h"

#include <cstdlib>

const char* host_getenv(const char* name) { return std::getenv(name); }
