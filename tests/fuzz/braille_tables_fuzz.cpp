// Any bytes as a table file, read as each of the braille programs' tables:
// a fault is reported with a line inside the file, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "braille/paglin/paglin_tables.h"
#include "braille/vorten/vorten_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  table_file file;
  table_error error;
  const char* text = reinterpret_cast<const char*>(data);
  if (table_file_parse("FUZZ.TAB", text, size, file, error) != TABLE_OK) {
    if (error.line < 1) std::abort();
    return 0;
  }
  int lines = 1;
  for (size_t i = 0; i < size; ++i) lines += data[i] == '\n';
  for (const table_entry& e : file.entries)
    if (e.line < 1 || e.line > lines || e.key.empty()) std::abort();
  vorten_tables v;
  if (vorten_tables_from(file, file, v, error) != TABLE_OK && error.line > lines) std::abort();
  paglin_tables p;
  if (paglin_tables_from(file, file, file, file, p, error) != TABLE_OK && error.line > lines)
    std::abort();
  return 0;
}
