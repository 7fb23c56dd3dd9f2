// Opening a table file along the search path; kept apart from the parser so
// the parser has no tie to the host's files.
#include "braille/shared/table_file.h"

#include "common/helpers.h"

int table_file_load(const char* name, TableFile& out, TableError& error) {
  FILE* stream = open_searched(name, "rb", nullptr);
  if (stream == nullptr) {
    error = {name, 0, "not found along the search path"};
    return TABLE_NOT_FOUND;
  }
  int rc = table_file_read(name, stream, out, error);
  std::fclose(stream);
  return rc;
}
