// Look-ahead over the rest of a line for the fonts of its characters, so
// that courier text can be opened as a block or inline.
#include <cstdio>

#include "common/messages.h"
#include "wpimport/fonts.h"
#include "wpimport/markup_writer.h"
#include "wpimport/wp_codes.h"
#include "wpimport/wp_parser.h"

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

bool save_position(const wp_doc& doc, reader_position* saved) {
  if (std::fgetpos(doc.stream, &saved->file) != 0) return false;
  for (int i = 0; i < WP_MAX_SOURCES; ++i) {
    saved->pos[i] = doc.source_pos[i];
    saved->start[i] = doc.source_start[i];
    saved->kind[i] = doc.source_kind[i];
    saved->remaining[i] = doc.source_remaining[i];
  }
  saved->depth = doc.source_depth;
  return true;
}

bool restore_position(wp_doc& doc, const reader_position* saved) {
  for (int i = 0; i < WP_MAX_SOURCES; ++i) {
    doc.source_pos[i] = saved->pos[i];
    doc.source_start[i] = saved->start[i];
    doc.source_kind[i] = saved->kind[i];
    doc.source_remaining[i] = saved->remaining[i];
  }
  doc.source_depth = saved->depth;
  return std::fsetpos(doc.stream, &saved->file) == 0;
}

}  // namespace

int16_t scan_line_fonts(wpx_parser& p, int16_t mode) {
  int16_t result = 0;
  reader_position saved;
  if (!save_position(p.doc, &saved)) {
    wpxin_report(WPX_READ_FAILED, LEVEL_FATAL, "fgetpos");
    return 0;
  }
  for (;;) {
    const int t = next_token(p);
    if (t == WP_END || t == WP_HARD_RETURN || t == WP_HARD_PAGE || t == WP_HARD_RETURN_SOFT_PAGE) break;
    if ((t >= WP_FIRST_PRINTABLE && t <= WP_LAST_PRINTABLE) || t == WP_EXTENDED_CHARACTER ||
        (t == WP_DATE_OUTLINE_GROUP && p.byte(1) == WP_DATE))
      result = int16_t(result | mode);
    else if (t == WP_FONT_GROUP && p.byte(1) == WP_FONT_CHANGE)
      mode = font_mode_of(font_name(static_cast<int8_t>(p.byte(29))), true);
  }
  if (!restore_position(p.doc, &saved)) wpxin_report(WPX_READ_FAILED, LEVEL_FATAL, "fsetpos");
  return result;
}
