// A clock for measuring how long something has taken: it only goes
// forward, whatever the user does to the time of day meanwhile.
#pragma once
#include <cstdint>

// Milliseconds since some fixed moment before the program started.
int64_t host_steady_ms();
