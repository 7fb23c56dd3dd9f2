// The line-table reader ("rtbli"): one table file at a time, lines of at
// most 31 kept bytes with "|" escapes. Every malformed line ends the run.
#pragma once
#include <cstddef>

constexpr int TABLE_LINE_BYTES = 31;    // kept bytes of a line
constexpr int TABLE_BUFFER_BYTES = 32;  // a decoded entry and its NUL

// Message numbers of the reader (routine name "rtbli").
constexpr int RTBLI_ALREADY_OPEN = -1;
constexpr int RTBLI_NOT_FOUND = -2;
constexpr int RTBLI_END_IN_LINE = -30;
constexpr int RTBLI_BAD_DIGITS = -60;
constexpr int RTBLI_ABOVE_255 = -70;
constexpr int RTBLI_TOO_LONG = -75;
constexpr int RTBLI_EXPECTED = -80;
constexpr int RTBLI_BAD_HEADER = -81;
constexpr int RTBLI_BAD_TRAILER = -100;
constexpr int RTBLI_WHERE = -150;

// Opens name along the search path in text mode (not found is fatal).
void table_open(const char* name);
// Reads one raw line (without its line feed) into out (32 bytes), at most
// 31 bytes of it kept; a line longer than limit is fatal (-75). For header
// and trailer lines.
void table_read_raw(char* out, int limit);
// Reads and decodes one entry (comment lines skipped), at most 31 bytes,
// trailing spaces removed; returns its length. May hold NUL bytes from "|000".
int table_read_entry(char* out);
// Reports -80 at level 10 with the text that was expected.
void table_report_expected(const char* expected);
// Ends the run: "%s %d" with path and line, then the error with the line.
[[noreturn]] void table_fatal(int error);
void table_close();
