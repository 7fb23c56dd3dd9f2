// Loading paglin's tables along the search path; apart from the parser so
// the tests need no search path.
#include "braille/paglin/paglin_tables.h"

int paglin_tables_load(const char* fct, const char* hct, const char* sct, const char* oct,
                       paglin_tables& out, table_error& error) {
  table_file files[4];
  const char* names[4] = {fct, hct, sct, oct};
  for (int i = 0; i < 4; ++i) {
    int rc = table_file_load(names[i], files[i], error);
    if (rc != TABLE_OK) return rc;
  }
  return paglin_tables_from(files[0], files[1], files[2], files[3], out, error);
}
