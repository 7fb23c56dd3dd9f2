// The converter's view of its document store: the text is built in front of
// the end mark (a form feed), and the emphasis rewrite walks back into it.
#pragma once

constexpr int OUT_END = 256;   // what the store gives beyond either end

void out_store_put(int c);      // insert at the cursor, step over it
int out_store_column();         // characters since the last line break
int out_store_char_before();    // the character before the cursor
int out_store_peek();           // the character under the cursor
int out_store_back();           // step back; the character now under the cursor
int out_store_forward();        // step forward; the character now under the cursor
void out_store_delete();        // remove the character under the cursor
bool out_store_on_end_mark();   // the cursor is on the final form feed
