// Loading KESTRA.BTB and OLMIN.SCT along the search path; apart from the
// parser so the tests need no search path.
#include "braille/vorten/vorten_tables.h"

int vorten_tables_load(const char* btb_name, const char* sct_name, vorten_tables& out,
                       table_error& error, const std::string& code) {
  table_file btb, sct;
  int rc = table_file_load(btb_name, btb, error);
  if (rc != TABLE_OK) return rc;
  rc = table_file_load(sct_name, sct, error);
  if (rc != TABLE_OK) return rc;
  return vorten_tables_from(btb, sct, out, error, code);
}
