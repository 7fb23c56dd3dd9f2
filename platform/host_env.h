// The process environment.
#pragma once

// The variable's value, or nullptr when it is not set.
const char* host_getenv(const char* name);
