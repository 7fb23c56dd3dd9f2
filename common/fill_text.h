// Filling a text that comes from a file (a resource string, a message) with
// the program's values. The text is never a printf format: only the
// placeholders the shipped texts use are filled, each by the next value as
// what that value is, so a damaged or planted text can show wrong words but
// never read a value that was not given.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>

// One value for a placeholder: a text, a whole number or a real number.
struct fill_value {
  enum kind_t : int { TEXT, WHOLE, REAL };
  kind_t kind;
  const char* text = "";
  long long whole = 0;
  double real = 0;

  fill_value(const char* value) : kind(TEXT), text(value ? value : "") {}
  fill_value(const std::string& value) : kind(TEXT), text(value.c_str()) {}
  fill_value(int value) : kind(WHOLE), whole(value) {}
  fill_value(long value) : kind(WHOLE), whole(value) {}
  fill_value(long long value) : kind(WHOLE), whole(value) {}
  fill_value(unsigned value) : kind(WHOLE), whole(value) {}
  fill_value(unsigned long value) : kind(WHOLE), whole(static_cast<long long>(value)) {}
  fill_value(double value) : kind(REAL), real(value) {}
};

// The placeholders filled: %s, %d, %ld and %.Nf (N at most 9), with an
// optional width; %% is a percent sign. Each takes the next value and shows
// it by its own kind. Anything else (%p, %x, %n, a placeholder past the last
// value) stays as it is written.
std::string fill_text(const char* pattern, std::initializer_list<fill_value> values);

template <typename... Values>
std::string filled(const char* pattern, const Values&... values) {
  return fill_text(pattern, {fill_value(values)...});
}
