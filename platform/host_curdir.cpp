#include "platform/host_curdir.h"

#include <errno.h>
#include <unistd.h>

int host_change_directory(const char* directory) {
  if (!directory) return EINVAL;
  if (!*directory) return 0;   // the empty text is the current directory
  return chdir(directory) == 0 ? 0 : errno;
}
