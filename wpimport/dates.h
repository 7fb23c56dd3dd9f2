// Dates in a language's format, and roman numerals for page numbers.
#pragma once
#include <cstddef>
#include <ctime>

// The clock: fills the local time; replaceable so tests are deterministic.
using date_clock = void (*)(std::tm* now);
void set_date_clock(date_clock clock);  // nullptr restores the system clock

constexpr size_t DATE_TEXT_BYTES = 100;  // the converter's buffer

// Expands the format's characters "0"-"9", "%" and "$"; stops at size - 1.
void format_date(const char* format, char* out, size_t size);
// Upper-case roman numeral for 1-3999, "?" otherwise; size 16 always suffices.
void roman_numeral(int n, char* out, size_t size);
