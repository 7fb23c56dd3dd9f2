// The process environment.
#pragma once

// The variable's value, or nullptr when it is not set.
const char* host_getenv(const char* name);
// Sets a variable of the program's own environment: 0, or -1 when the
// environment cannot take it.
int host_setenv(const char* name, const char* value);
