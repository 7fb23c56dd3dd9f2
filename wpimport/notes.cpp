// Footnotes and endnotes (kept in the note buffer during their line unit and
// written after it), embedded texts, page markers and the emphasis rewrite.
#include <cstdio>

#include "common/messages.h"
#include "wpimport/charsets.h"
#include "wpimport/dates.h"
#include "wpimport/converter_state.h"
#include "wpimport/output_stage.h"
#include "wpimport/output_store.h"
#include "wpimport/token_bytes.h"
#include "wpimport/translate_codes.h"
#include "wpimport/wp_codes.h"

namespace {

constexpr int NOTE_HEADER_BYTES = 10;

void put16(uint8_t* p, int value) {
  p[0] = uint8_t(value & 0xFF);
  p[1] = uint8_t((value >> 8) & 0xFF);
}

}  // namespace

bool open_embedded(const uint8_t* bytes, int count) {
  const int depth = cv.doc.source_depth;
  if (depth < 0 || depth >= WP_MAX_SOURCES) {
    wpxin_report(WPX_TOO_DEEP, LEVEL_FATAL, nullptr);
    return false;
  }
  std::vector<uint8_t>& copy = cv.embedded[size_t(depth)].bytes;
  copy.assign(bytes, bytes + count);
  if (wp_push_source(&cv.doc, copy.data(), uint16_t(count)) != 0) {
    wpxin_report(WPX_TOO_DEEP, LEVEL_FATAL, nullptr);
    return false;
  }
  return true;
}

void capture_note() {
  if (!cv.note_buffer) {
    if (!cv.note_missing_reported) {
      cv.note_missing_reported = true;
      wpxin_report(WPX_NO_NOTE_BUFFER, LEVEL_ERROR, nullptr);
    }
    return;
  }
  const int flags = tok_byte(4);
  const int number = tok_word(5);
  const int start = tok_byte(1) == 1 ? 11 : 19 + 2 * int(int8_t(tok_byte(7)));
  const int n = tok_word(2);
  // A note whose text would start outside its code is garbage: skip it.
  if (start < 4 || n < start || size_t(n) + 4 > cv.token_length) return;
  const int length = n - start;
  const int size = (length + NOTE_HEADER_BYTES + 3) & ~3;
  if (size > cv.note_free) {
    wpxin_report(WPX_NOTE_TOO_BIG, LEVEL_ERROR, nullptr);
    return;
  }
  uint8_t* record = cv.note_buffer + (WPX_NOTE_BYTES - cv.note_free);
  put16(record, size);
  put16(record + 2, length);
  put16(record + 4, flags);
  put16(record + 6, number);
  put16(record + 8, 0);
  for (int i = 0; i < length; ++i) record[NOTE_HEADER_BYTES + i] = cv.token[start + i];
  cv.note_free = int16_t(cv.note_free - size);
  cv.note_count = inc16(cv.note_count);
  emit_note_reference(flags, number);
}

void emit_note_reference(int flags, int number) {
  // The reference is joined to the word before it: emphasis that ended on
  // that word must end before the reference, and a raised text must not
  // hold a raised number.
  if (cv.emphasis_ended) {
    emit_markup("$ee ", false);
    cv.emphasis_ended = false;
  }
  close_script();
  emit_note_number(flags, number);
}

void emit_note() {
  const uint8_t* record = cv.note_buffer + cv.note_read;
  const int size = wp_le16(record);
  const int length = wp_le16(record + 2);
  emit_markup("$tab7\n", true);
  emit_note_number(wp_le16(record + 4), wp_le16(record + 6));
  // A real blank parts the number from the note text, whether or not the
  // text begins with a space of its own.
  cv.pending_spaces = 1;
  // The note text is read in place: records behind it may still be added
  // (notes inside notes), but nothing is ever moved.
  const int16_t depth = cv.doc.source_depth;
  if (wp_push_source(&cv.doc, record + NOTE_HEADER_BYTES, uint16_t(length)) != 0) {
    wpxin_report(WPX_TOO_DEEP, LEVEL_FATAL, nullptr);
    return;
  }
  const script_state around = cv.script;
  cv.script = script_state{};
  while (!cv.halted && cv.doc.source_depth > depth) convert_line();
  if (cv.halted) return;
  close_script();
  cv.script = around;
  cv.text_codes_due = true;
  cv.pending_spaces = 0;
  emit_markup("$l\n", true);
  cv.note_count = int16_t(cv.note_count - 1);
  cv.note_next = inc16(cv.note_next);
  cv.note_read = int16_t(cv.note_read + size);
}

void emit_note_number(int flags, int number) {
  if ((flags & WP_NOTE_NUMBER_IS_MARK) == 0) {
    char text[32];
    std::snprintf(text, sizeof text, "$sps %d$spe ", number);
    emit_markup(text, false);
    return;
  }
  char mark[WPX_TEXT_BYTES];
  mark[0] = 0;
  charset_text((number >> 8) & 0xFF, number & 0xFF, mark, sizeof mark);
  mark[sizeof mark - 1] = 0;
  for (int i = 0; i < (flags & WP_NOTE_MARK_REPEAT); ++i) emit_literal(mark);
}

void emit_page_marker(int number, bool roman) {
  char text[32];
  emit_markup("\n$leaf- ", false);
  if (roman)
    roman_numeral(number, text, sizeof text);
  else
    std::snprintf(text, sizeof text, "%d", number);
  emit_markup(text, false);
  emit_markup("\n", false);
}

namespace {

// Forward to the next word marker (the cursor may stand on one already).
bool forward_to_marker() {
  for (int c = out_store_peek(); c != WORD_MARKER; c = out_store_forward())
    if (c == OUT_END || out_store_on_end_mark()) return false;
  return true;
}

void back_to_end_mark() {
  while (!out_store_on_end_mark())
    if (out_store_forward() == OUT_END) break;
}

}  // namespace

void rewrite_emphasis(int n) {
  for (int i = 0; i < n; ++i) {
    int c;
    do {
      c = out_store_back();
    } while (c != WORD_MARKER && c != OUT_END);
    if (c == OUT_END) {
      // Fewer markers than counted: leave the text as it is.
      back_to_end_mark();
      return;
    }
    out_store_back();
  }
  if (out_store_peek() != WORD_MARKER) out_store_forward();
  if (n > 3) {
    if (!forward_to_marker()) return back_to_end_mark();
    out_store_delete();
    emit_markup("__", false);
    for (int i = 0; i < n - 2; ++i) {
      if (!forward_to_marker()) return back_to_end_mark();
      out_store_delete();
    }
    if (!forward_to_marker()) return back_to_end_mark();
    out_store_delete();
    emit_markup("_", false);
  } else {
    for (int i = 0; i < n; ++i) {
      if (!forward_to_marker()) return back_to_end_mark();
      out_store_delete();
      emit_markup("_", false);
    }
  }
  back_to_end_mark();
}
