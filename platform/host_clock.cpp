// The steady clock of the C++ library (CLOCK_MONOTONIC on the host).
#include "platform/host_clock.h"

#include <chrono>

int64_t host_steady_ms() {
  auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}
