#include "platform/host_time.h"

void host_local_time(std::tm* now) {
  std::time_t seconds = std::time(nullptr);
  if (!localtime_r(&seconds, now)) *now = std::tm{};
}
