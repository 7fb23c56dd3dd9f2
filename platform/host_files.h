// Files on the host in place of DOS files: text-mode streams with CR LF line
// ends and the 1A end mark, binary streams, and the case-insensitive fallback
// for names copied from DOS media.
#pragma once
#include <cstdio>
#include <string>

// Opens like fopen; a mode without "b" gives a translating text stream.
// A name that does not exist exactly is also tried case-insensitively in its
// directory.
FILE* host_fopen(const char* name, const char* mode);

// The path that exists for name, matching case-insensitively component by
// component where the exact name is missing; name itself when nothing matches.
std::string host_resolve_name(const char* name);

// The built-in data directory (ends with '/').
const char* host_data_dir();

// The message stream: stderr as a text stream; reopen appends to a file.
FILE* host_message_stream();
void host_redirect_messages(const char* file);
