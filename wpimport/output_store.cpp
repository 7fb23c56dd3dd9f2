// The converter's document store: one store over the output file, its
// cursor always back on the final form feed between operations.
#include "wpimport/output_store.h"

#include "wpimport/doc_store.h"
#include "wpimport/output_sink.h"

doc_store wpx_store;

void out_store_put_slow(int c) {
  store_insert(&wpx_store, c);
  store_forward(&wpx_store);
}

int out_store_column() { return int(store_column(&wpx_store)); }

int out_store_char_before() {
  if (wpx_store.cursor == 0) return OUT_END;
  const int c = store_back(&wpx_store);
  store_forward(&wpx_store);
  return c;
}

int out_store_peek() { return store_peek(&wpx_store); }
int out_store_back() { return store_back(&wpx_store); }
int out_store_forward() { return store_forward(&wpx_store); }
void out_store_delete() { store_delete(&wpx_store); }

bool out_store_on_end_mark() { return wpx_store.cursor + 1 >= wpx_store.length; }
