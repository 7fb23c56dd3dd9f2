// The host's clock as local time, in place of the DOS date and time calls.
#pragma once
#include <ctime>

void host_local_time(std::tm* now);
