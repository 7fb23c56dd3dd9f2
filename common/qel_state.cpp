#include "common/qel_state.h"

#include <cstring>

#include "platform/host_files.h"

// The built-in search path is the data directory alone, so data files are
// found even before qelini reads the environment.
qel_state qel_initial() {
  qel_state s{};
  const char* dir = host_data_dir();
  size_t n = std::strlen(dir);
  if (n > QEL_SEARCH_PATH_BYTES - 2) n = 0;
  std::memcpy(s.search_path, dir, n);
  s.yes_letter = 'y';
  s.no_letter = 'n';
  s.run_mode = RUN_NOT_STARTED;
  s.next_arg = 1;
  return s;
}

qel_state qel = qel_initial();
