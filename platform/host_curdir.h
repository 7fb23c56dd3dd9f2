// Changing the current directory, in place of the DOS change-directory call.
#pragma once

// Makes directory current; 0, or the errno.
int host_change_directory(const char* directory);
