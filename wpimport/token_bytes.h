// Bytes and words of the current token; anything beyond the token reads as
// 0, so a code that is shorter than its kind promises cannot be over-read.
#pragma once
#include <cstddef>
#include <cstdint>

#include "wpimport/converter_state.h"

inline int tok_byte(size_t i) { return i < cv.token_length ? cv.token[i] : 0; }
inline int tok_word(size_t i) { return tok_byte(i) | (tok_byte(i + 1) << 8); }
