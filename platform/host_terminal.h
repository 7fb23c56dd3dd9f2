// Whether the program talks to a terminal, for the choice between the
// terminal screen and the headless one.
#pragma once

// The descriptor typed keys arrive on while the terminal screen is open.
constexpr int HOST_KEYS_FD = 0;

// True when fd is open on a terminal.
bool host_is_terminal(int fd);
// True when both standard input and standard output are terminals: only
// then can a full screen be drawn and keys be read from the user.
bool host_console_is_terminal();
