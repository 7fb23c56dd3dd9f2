// wpxin's text output stage: every character and markup code goes through
// here into the document store, in front of the end mark of the text.
#pragma once
#include <cstdint>

// Writes the pending layout markup, the pending break or space, and c.
void put_text_char(int c);

// Writes s unchanged; separated puts one space in front of it unless the
// output line is empty or already ends in a space.
void emit_markup(const char* s, bool separated);

// Spaces of s become pending spaces, every other character goes to
// put_text_char (dollar signs are not doubled here).
void emit_text(const char* s);

// Puts one byte into the store at the cursor and steps over it.
void out_put(int c);
