#include "platform/host_terminal.h"

#include <unistd.h>

bool host_is_terminal(int fd) { return isatty(fd) != 0; }

bool host_console_is_terminal() {
  return host_is_terminal(STDIN_FILENO) && host_is_terminal(STDOUT_FILENO);
}
