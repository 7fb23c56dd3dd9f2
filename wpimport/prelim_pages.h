// The preliminary pages that open a braille volume (Formats 2.2): a title
// page from the document summary, and a transcriber's notes page that names
// the typeforms the document uses. wpxin writes them as markup in front of
// the body, between "$prs " and "$pre ", when value 100 asks for them;
// vorten translates them like any text and paglin numbers their pages
// apart from the body.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/wp_reader.h"

struct wpx_parser;

// What the pages say, as UTF-8 text without codes.
struct prelim_facts {
  std::string title;  // the descriptive name, else the document's name
  std::string author;
  std::string typist;      // the transcriber
  uint16_t typeforms = 0;  // bit K set: typeform kind K (typeforms.h) is used
};

// The markup of the pages; "$" and "_" of the texts escaped.
std::string prelim_markup(const prelim_facts& facts);

// Adds to *kinds the typeforms of the attribute-on codes among the tokens
// of bytes, the texts of notes, headers and footers inside them included.
void prelim_scan_tokens(const uint8_t* bytes, size_t size, uint16_t* kinds, int depth = 0);

// Display text of a summary field (whole WordPerfect tokens) as UTF-8:
// blanks folded, none at either end.
std::string prelim_field_text(const char* field);

// Reads the summary, scans the body of the open document and writes the
// pages into the output store; the reader is left at the body's start.
// False after a read failure (reported).
bool prelim_write(wpx_parser& parser, const char* document_name);
