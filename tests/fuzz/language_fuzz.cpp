// Any bytes as the language resource file: the reader must end cleanly.
#include <cstdint>
#include <cstdio>

#include "wpimport/language.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!stream) return 0;
  language_record found;
  find_language(stream, "DE", &found);
  fclose(stream);
  return 0;
}
