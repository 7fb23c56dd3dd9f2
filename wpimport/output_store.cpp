// The converter's document store: one store over the output file, its
// cursor always back on the final form feed between operations.
#include "wpimport/output_store.h"

#include "common/helpers.h"
#include "wpimport/doc_store.h"
#include "wpimport/output_sink.h"

doc_store wpx_store;

// Insert and step over it, done at once for an ordinary character when the
// window has room: the converter writes every character this way, always
// in front of the end mark, so this is the hot path of the whole program.
// It keeps exactly the state that store_insert and store_forward would.
void out_store_put(int c) {
  doc_store* s = &wpx_store;
  const uint32_t i = s->cursor - s->window_start;
  if (c > 13 && s->free >= 2 && s->cursor < s->length && i < s->fill) {
    uint8_t* w = s->window;
    if (s->fill - i == 1)
      w[i + 1] = w[i];  // only the end mark moves up
    else
      mem_copy_back(w + s->fill + 1, w + s->fill, s->fill - i);
    w[i] = uint8_t(c);
    s->fill = uint16_t(s->fill + 1);
    s->free = uint16_t(s->free - 1);
    s->length += 1;
    s->cursor += 1;
    s->column += 1;
    return;
  }
  store_insert(s, c);
  store_forward(s);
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
