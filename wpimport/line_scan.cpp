// Look-ahead over the rest of a line for the fonts of its characters, so
// that courier text can be opened as a block or inline.
#include <cstdio>

#include "common/helpers.h"
#include "common/messages.h"
#include "wpimport/fonts.h"
#include "wpimport/converter_state.h"
#include "wpimport/token_bytes.h"
#include "wpimport/translate_codes.h"
#include "wpimport/wp_codes.h"

namespace {

// Everything the reader needs to go on exactly where it stood: the file
// position and the whole stack of pushed sources.
struct reader_position {
  fpos_t file;
  const uint8_t* pos[WP_MAX_SOURCES];
  const uint8_t* start[WP_MAX_SOURCES];
  int16_t kind[WP_MAX_SOURCES];
  uint16_t remaining[WP_MAX_SOURCES];
  int16_t depth;
};

bool save_position(reader_position* saved) {
  if (std::fgetpos(cv.doc.stream, &saved->file) != 0) return false;
  for (int i = 0; i < WP_MAX_SOURCES; ++i) {
    saved->pos[i] = cv.doc.source_pos[i];
    saved->start[i] = cv.doc.source_start[i];
    saved->kind[i] = cv.doc.source_kind[i];
    saved->remaining[i] = cv.doc.source_remaining[i];
  }
  saved->depth = cv.doc.source_depth;
  return true;
}

bool restore_position(reader_position* saved) {
  for (int i = 0; i < WP_MAX_SOURCES; ++i) {
    cv.doc.source_pos[i] = saved->pos[i];
    cv.doc.source_start[i] = saved->start[i];
    cv.doc.source_kind[i] = saved->kind[i];
    cv.doc.source_remaining[i] = saved->remaining[i];
  }
  cv.doc.source_depth = saved->depth;
  return std::fsetpos(cv.doc.stream, &saved->file) == 0;
}

int16_t font_mode_of(int number) {
  const char* name = font_name(number);
  if (name && find_nocase(name, "braille")) return FONT_BRAILLE;
  if (name && find_nocase(name, "courier")) return FONT_COURIER;
  return FONT_PLAIN;
}

}  // namespace

int16_t scan_line_fonts() {
  int16_t mode = cv.font_mode;
  int16_t result = 0;
  reader_position saved;
  if (!save_position(&saved)) {
    wpxin_report(WPX_READ_FAILED, LEVEL_FATAL, "fgetpos");
    return 0;
  }
  for (;;) {
    const int t = next_token();
    if (t == WP_END || t == WP_HARD_RETURN || t == WP_HARD_PAGE || t == WP_HARD_RETURN_SOFT_PAGE) break;
    if ((t >= WP_FIRST_PRINTABLE && t <= WP_LAST_PRINTABLE) || t == WP_EXTENDED_CHARACTER ||
        (t == WP_DATE_OUTLINE_GROUP && tok_byte(1) == WP_DATE))
      result = int16_t(result | mode);
    else if (t == WP_FONT_GROUP && tok_byte(1) == WP_FONT_CHANGE)
      mode = font_mode_of(static_cast<int8_t>(tok_byte(29)));
  }
  if (!restore_position(&saved)) wpxin_report(WPX_READ_FAILED, LEVEL_FATAL, "fsetpos");
  return result;
}
