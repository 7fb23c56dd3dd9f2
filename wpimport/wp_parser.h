// wpxin's WordPerfect parser: reads the tokens of the document (and of the
// texts embedded in its codes), interprets the codes it knows and hands
// what they mean to the markup writer as events. It writes nothing itself.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/wp_reader.h"
#include "wpimport/wpxin_types.h"

struct markup_writer;

// A copy of an embedded text's bytes: the reader reads a pushed source in
// place, and the token buffer it came from is overwritten by the next token.
struct embedded_slot {
  std::vector<uint8_t> bytes;
};

struct wpx_parser {
  // The reader and its token buffer (WPX_TOKEN_BYTES, owned by the caller).
  wp_doc doc{};
  uint8_t* token = nullptr;
  size_t token_length = 0;
  std::array<embedded_slot, WP_MAX_SOURCES> embedded;
  // The language of the text, for dates and the grade.
  char language[3] = {'U', 'S', 0};

  // Token 256 has been read: the document is at its end.
  bool document_ended = false;
  // The file ended inside a code, and that was said.
  bool cut_reported = false;
  // A fatal report that returned (only under a test harness): the run unwinds.
  bool halted = false;

  // Bytes and words of the current token; anything beyond the token reads
  // as 0, so a code shorter than its kind promises cannot be over-read.
  int byte(size_t i) const { return i < token_length ? token[i] : 0; }
  int word(size_t i) const { return byte(i) | (byte(i + 1) << 8); }
};

// Reads the next token into the token buffer.
int next_token(wpx_parser& p);

// Converts one line unit; false once the end of the document (or of the
// embedded text being read) has been reached.
bool convert_line(wpx_parser& p, markup_writer& w);

// The code loop of one line unit; false when its last token was the end of
// the document or of an embedded text.
bool translate_codes(wpx_parser& p, markup_writer& w);

// The notes the writer kept during the line unit, converted after it.
void convert_notes(wpx_parser& p, markup_writer& w);

// The font modes of the printable characters of the rest of the line,
// starting in mode, without consuming input.
int16_t scan_line_fonts(wpx_parser& p, int16_t mode);

// Pushes a copy of bytes as an embedded text; false (after 1120) when eight
// are open already.
bool open_embedded(wpx_parser& p, const uint8_t* bytes, int count);
