// Directories and file deletion on the host, in place of the DOS current
// directory and delete services.
#pragma once
#include <cstddef>
#include <string>

// The current directory with a trailing '/'; 0, or the errno (ERANGE when
// it does not fit in size bytes).
int host_current_directory(char* buffer, size_t size);

// Whether the directory could be made current (exists and may be entered).
// The empty text is the current directory.
bool host_directory_usable(const char* directory);

// Deletes a file; a name missing exactly is matched case-insensitively as
// on DOS media. 0 or the errno (ENOENT when there is no such file).
int host_delete_file(const char* path);

// The absolute path of an existing file as the file system holds it: links
// followed, a name missing exactly matched case-insensitively. "" when there
// is no such file.
std::string host_real_path(const char* name);
