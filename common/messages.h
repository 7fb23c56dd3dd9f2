// Numbered messages looked up by key in the message files, severity marks,
// and the exit status taken from the highest level reported.
#pragma once
#include <cstddef>

// Writes one message line to the message stream. extra may be nullptr (absent).
// Does not return for fatal levels (100 and above, 100-199 only outside
// interactive mode).
void msg_report(const char* name, int code, int level, const char* extra);

// Message-file reader: find the key ">name code", then read its text lines.
void msg_find(const char* name, int code);
bool msg_next_line(char* buffer, size_t size); // buffer may be nullptr
int msg_status();                              // -1 text available, -2 none
void msg_reset();
void msg_close();

[[noreturn]] void exit_by_level();
[[noreturn]] void exit_fatal();
int exit_status_for_level(int level);          // 0, 1, 2 or 4
