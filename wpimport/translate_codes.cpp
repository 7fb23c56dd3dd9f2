// The code loop: every WordPerfect code of a line unit becomes a change of
// the converter state or output through the output stage.
#include "wpimport/translate_codes.h"

#include <cstdio>
#include <cstring>

#include "common/helpers.h"
#include "common/messages.h"
#include "wpimport/charsets.h"
#include "wpimport/converter_state.h"
#include "wpimport/dates.h"
#include "wpimport/fonts.h"
#include "wpimport/language.h"
#include "wpimport/output_stage.h"
#include "wpimport/token_bytes.h"
#include "wpimport/wp_codes.h"

namespace {

// Page end after a hard page code (0C); the line unit has ended already.
void hard_page_break(bool line_had_text) {
  if (cv.column_mode) {
    cv.current_column = inc16(cv.current_column);
    if (cv.current_column <= cv.text_columns) {
      // A column break writes nothing; keep the last word of the column
      // apart from the first of the next.
      if (line_had_text) cv.pending_spaces = inc16(cv.pending_spaces);
      return;
    }
  }
  if (cv.opt.page_markers) {
    if (cv.opt.page_breaks) emit_markup("\n$l $sl-1", false);
    cv.current_column = 1;
    cv.page_number = inc16(cv.page_number);
    emit_page_marker(cv.page_number, cv.roman_pages);
    cv.page_start = true;
    cv.page_top = true;
    return;
  }
  cv.current_column = 1;
  if (cv.opt.page_breaks) {
    emit_markup("\n$pg\n", false);
    cv.page_start = true;
    cv.page_top = true;
  } else if (line_had_text) {
    cv.pending_spaces = inc16(cv.pending_spaces);
  }
}

// Page end of a soft page break at a line end (8C).
void soft_page_at_line_end() {
  if (!cv.opt.page_markers) return;
  if (cv.column_mode) {
    cv.current_column = inc16(cv.current_column);
    if (cv.current_column <= cv.text_columns) return;
  }
  cv.current_column = 1;
  cv.page_number = inc16(cv.page_number);
  emit_page_marker(cv.page_number, cv.roman_pages);
  cv.page_start = true;
  cv.page_top = true;
}

// 0A, 99 and the first half of 8C: the end of a line unit.
void line_end() {
  close_script();
  if (cv.courier_state == 2) {
    emit_markup("$txi ", false);
    cv.courier_state = 0;
  }
  if (!cv.line.at_line_start) emit_markup("$l\n", true);
}

void tab_code() {
  line_state& ln = cv.line;
  const int flags = tok_byte(1);
  ln.dot_leader = (flags & WP_TAB_DOT_LEADER) != 0;
  cv.flush_right = false;
  ln.center_pending = false;
  ln.pending_tab = 0;
  if (ln.at_line_start) ln.tabs_at_start = inc16(ln.tabs_at_start);
  switch (flags & WP_TAB_KIND_MASK) {
    case WP_TAB_LEFT:
      ln.pending_tab = tok_word(4);
      cv.tab_letter = 'L';
      if (ln.at_line_start) ln.net_left_tabs = inc16(ln.net_left_tabs);
      break;
    case WP_TAB_RIGHT:
      ln.pending_tab = tok_word(4);
      cv.tab_letter = 'R';
      break;
    case WP_TAB_FLUSH_RIGHT:
      cv.flush_right = true;
      break;
    case WP_TAB_BACK:
      if (ln.at_line_start) ln.net_left_tabs = dec16(ln.net_left_tabs);
      ln.pending_tab = tok_word(4);
      cv.tab_letter = 'L';
      break;
    case WP_TAB_CENTRE:
      if (!cv.in_header_footer) ln.center_pending = true;
      break;
    default:
      break;
  }
}

void extended_character() {
  char text[WPX_TEXT_BYTES];
  text[0] = 0;
  charset_text(tok_byte(2), tok_byte(1), text, sizeof text);
  text[sizeof text - 1] = 0;
  emit_text(text);
}

void attribute_on(int attribute) {
  script_state& st = cv.script;
  if (attribute == ATTRIBUTE_SUPERSCRIPT || attribute == ATTRIBUTE_SUBSCRIPT) {
    const bool super = attribute == ATTRIBUTE_SUPERSCRIPT;
    int16_t& depth = super ? st.super_depth : st.sub_depth;
    depth = inc16(depth);
    st.wanted = super ? SCRIPT_SUPER : SCRIPT_SUB;
    script_changed();
    return;
  }
  if (cv.attribute_depth == 0) cv.word_count = 0;
  cv.attribute_depth = inc16(cv.attribute_depth);
}

void attribute_off(int attribute) {
  script_state& st = cv.script;
  if (attribute == ATTRIBUTE_SUPERSCRIPT || attribute == ATTRIBUTE_SUBSCRIPT) {
    // An unmatched off code must not swallow a later on code.
    int16_t& depth = attribute == ATTRIBUTE_SUPERSCRIPT ? st.super_depth : st.sub_depth;
    if (depth > 0) --depth;
    script_changed();
    return;
  }
  cv.attribute_depth = dec16(cv.attribute_depth);
  if (cv.attribute_depth == 0 && cv.word_count > 0) {
    rewrite_emphasis(cv.word_count);
    cv.emphasis_ended = true;
    cv.text_codes_due = true;
  }
}

// Fixed-length codes C0 to C7.
void fixed_code(int code) {
  switch (code) {
    case WP_EXTENDED_CHARACTER:
      extended_character();
      break;
    case WP_TAB:
      tab_code();
      break;
    case WP_INDENT:
      cv.line.pending_indent = tok_word(6);
      if (tok_byte(1) & WP_INDENT_BOTH_SIDES) cv.line.pending_right_indent = tok_word(6);
      break;
    case WP_ATTRIBUTE_ON:
      attribute_on(tok_byte(1));
      break;
    case WP_ATTRIBUTE_OFF:
      attribute_off(tok_byte(1));
      break;
    case WP_LEFT_MARGIN_RELEASE: {
      char text[32];
      std::snprintf(text, sizeof text, "$inm%d $rm0", cell_of(WPX_LEFT_MARGIN));
      emit_markup(text, true);
      break;
    }
    default:
      break;
  }
}

// The data of the code, from byte `start` up to its closing bytes.
bool code_slice(int start, const uint8_t** bytes, int* count) {
  const int n = tok_word(2);
  if (start < 4 || n < start || size_t(n) + 4 > cv.token_length) return false;
  *bytes = cv.token + start;
  *count = n - start;
  return true;
}

// A text field of a code starting at `start`, cut to the code's data.
void code_text(int start, char* out, size_t size) {
  size_t i = 0;
  const int n = tok_word(2);
  const size_t end = size_t(n) + 4 <= cv.token_length ? size_t(n) : 0;
  for (size_t p = size_t(start); p < end && cv.token[p] != 0 && i + 1 < size; ++p)
    out[i++] = char(cv.token[p]);
  out[i] = 0;
}

void header_footer(int sub) {
  if (tok_byte(11) == 0) return;
  const uint8_t* bytes;
  int count;
  if (!code_slice(22, &bytes, &count)) return;
  close_script();
  emit_markup(sub == 0 ? "$tls " : "$rfs ", true);
  const int16_t depth = cv.doc.source_depth;
  if (!open_embedded(bytes, count)) return;
  const bool outer = cv.in_header_footer;
  const script_state around = cv.script;
  cv.script = script_state{};
  const bool page_top = cv.page_top;
  cv.in_header_footer = true;
  // Until this text is closed: the end of a text nested in it (a paragraph
  // number holding a line end) must not end it too.
  while (!cv.halted && cv.doc.source_depth > depth) translate_codes();
  cv.in_header_footer = outer;
  if (cv.halted) return;
  close_script();
  cv.script = around;
  cv.text_codes_due = true;
  // The header's text is not text of the page.
  cv.page_top = page_top;
  emit_markup(sub == 0 ? "$tle " : "$rfe ", true);
}

void language_code() {
  const char a = char(tok_byte(6));
  const char b = char(tok_byte(7));
  cv.language[0] = a;
  cv.language[1] = b;
  cv.language[2] = 0;
  set_date_language(cv.language);
  if (cv.opt.contracted) {
    const bool english = std::strcmp(cv.language, "US") == 0 || std::strcmp(cv.language, "UK") == 0;
    emit_markup(english ? "$g2 " : "$g1 ", true);
  }
}

void font_change() {
  const char* name = font_name(static_cast<int8_t>(tok_byte(29)));
  if (name && find_nocase(name, "braille"))
    cv.font_mode = FONT_BRAILLE;
  else if (name && cv.opt.courier_detect && find_nocase(name, "courier"))
    cv.font_mode = FONT_COURIER;
  else
    cv.font_mode = FONT_PLAIN;
}

// Variable-length codes D0 to FF.
void variable_code(int code) {
  const int sub = tok_byte(1);
  switch (code) {
    case WP_PAGE_FORMAT_GROUP:
      if (sub != WP_PAGE_FORMAT_JUSTIFICATION) break;
      if (tok_byte(5) == WP_JUSTIFY_CENTRE) {
        if (cv.heading_state == 0 && !cv.in_header_footer) {
          cv.heading_state = 2;
          emit_markup("$l $hds ", true);
        }
      } else if (tok_byte(5) <= WP_JUSTIFY_LAST_KIND) {
        if (cv.heading_state == 2) {
          cv.heading_state = 0;
          emit_markup("$hde $l ", true);
        }
      }
      break;
    case WP_FONT_GROUP:
      if (sub == WP_FONT_CHANGE) font_change();
      break;
    case WP_DEFINITION_GROUP:
      if (sub == WP_DEFINITION_COLUMNS) cv.text_columns = int16_t(tok_byte(101) & WP_COLUMN_COUNT_MASK);
      break;
    case WP_SET_GROUP:
      if (sub == WP_SET_PAGE_NUMBER) {
        const int word = tok_word(6);
        cv.roman_pages = (word & WP_PAGE_NUMBER_ROMAN) != 0;
        cv.page_number = int16_t(word & WP_PAGE_NUMBER_MASK);
        // The number of the page being begun: its marker says so at once.
        if (cv.opt.page_markers && cv.page_top) emit_page_marker(cv.page_number, cv.roman_pages);
      } else if (sub == WP_SET_LANGUAGE) {
        language_code();
      }
      break;
    case WP_HEADER_FOOTER_GROUP:
      if (sub == WP_HEADER_A || sub == WP_FOOTER_A)
        header_footer(sub);
      else if (sub == WP_HEADER_B)
        wpxin_report(WPX_HEADER_SUB1, LEVEL_WARNING, nullptr);
      else if (sub == WP_FOOTER_B)
        wpxin_report(WPX_HEADER_SUB3, LEVEL_WARNING, nullptr);
      break;
    case WP_NOTE_GROUP:
      if (sub == WP_NOTE_FOOTNOTE || sub == WP_NOTE_ENDNOTE) capture_note();
      break;
    case WP_MARK_GROUP:
      if (sub == WP_MARK_GENERATED_TEXT) {
        char text[WPX_TEXT_BYTES];
        code_text(7, text, sizeof text);
        wpxin_report(WPX_GENERATED_TEXT, LEVEL_WARNING, text);
      }
      break;
    case WP_DATE_OUTLINE_GROUP:
      if (sub == WP_DATE) {
        char format[WPX_TEXT_BYTES];
        char text[WPX_TEXT_BYTES];
        code_text(4, format, sizeof format);
        text[0] = 0;
        format_date(format, text, sizeof text);
        text[sizeof text - 1] = 0;
        emit_text(text);
      } else if (sub == WP_PARAGRAPH_NUMBER) {
        const uint8_t* bytes;
        int count;
        if (code_slice(21, &bytes, &count) && open_embedded(bytes, count)) translate_codes();
      }
      break;
    case WP_MISC_GROUP:
      if (sub == WP_MISC_CONDITIONAL_PAGE) {
        if (!cv.cond_page_pending) cv.cond_lines = 0;
        cv.cond_page_pending = true;
        const int16_t lines = int16_t(tok_byte(4) + 1);
        if (lines > cv.cond_lines) cv.cond_lines = lines;
      } else if (sub == WP_MISC_BLOCK_ON) {
        emit_markup("$ptys4 ", true);
        cv.ptys = true;
      }
      break;
    default:
      break;
  }
}

void report_cut_document() {
  // A cut between two codes looks like the real end (the body has no
  // length of its own); a code that the file's end cuts in two does not.
  if (cv.cut_reported) return;
  cv.cut_reported = true;
  const int64_t size = wp_file_size(&cv.doc);
  const int64_t text = size - int64_t(cv.doc.document_offset);
  char extra[80];
  std::snprintf(extra, sizeof extra, "%lld bytes, %lld of them text",
                static_cast<long long>(size), static_cast<long long>(text > 0 ? text : 0));
  wpxin_report(WPX_CUT_IN_CODE, LEVEL_WARNING, extra);
}

}  // namespace

int next_token() {
  // Characters and one-byte codes straight from the file are the bulk of a
  // document: take them without the reader's general token path (which
  // gives exactly this for them) and hand everything else back to it.
  if (cv.doc.source_depth == 0) {
    const int c = getc_unlocked(cv.doc.stream);
    if (c >= 0 && c < WP_FIRST_FIXED) {
      cv.token[0] = uint8_t(c);
      cv.token_length = 1;
      return c;
    }
    if (c >= 0) std::ungetc(c, cv.doc.stream);
  }
  const int t = wp_next_token(&cv.doc, cv.token, WPX_TOKEN_BYTES, &cv.token_length);
  // Every other failure moves the reader on (an undefined code is one byte,
  // a cut code runs to the end of its source), but a file that cannot be
  // read any more would give this for ever: it counts as ended.
  if (t == WP_ERROR && cv.doc.source_depth == 0) {
    if (std::ferror(cv.doc.stream)) return WP_END;
    if (std::feof(cv.doc.stream)) {
      report_cut_document();
      return WP_END;
    }
  }
  return t;
}

bool translate_codes() {
  for (;;) {
    if (cv.halted) return false;
    const int t = next_token();
    line_state& ln = cv.line;
    if (t >= WP_FIRST_PRINTABLE && t <= WP_LAST_PRINTABLE) {
      // A dollar sign of the text is "$$", an underscore "$_": a bare one
      // would be read as a code or an emphasis mark.
      if (t == '$' || t == '_') put_text_char('$');
      put_text_char(t);
      continue;
    }
    switch (t) {
      case WP_HARD_RETURN:
      case WP_DORMANT_HARD_RETURN:
        line_end();
        return true;
      case WP_SOFT_PAGE:
        ln.soft_page = true;
        break;
      case WP_HARD_PAGE: {
        close_script();
        const bool had_text = !ln.at_line_start;
        hard_page_break(had_text);
        return true;
      }
      case WP_SOFT_RETURN:
        ln.soft_return = true;
        break;
      case WP_SPACE:
      case WP_INVISIBLE_RETURN:
        cv.pending_spaces = inc16(cv.pending_spaces);
        break;
      case WP_HARD_SPACE:
        // A hard space goes on as a no-break space: it still parts two
        // words, and inside a number ("1 500 000") vorten makes it the
        // numeric space.
        emit_text("\xC2\xA0");
        break;
      case WP_END_CENTRE_ALIGN:
        if (!ln.at_line_start) {
          if (cv.after_tab)
            emit_markup("$;", false);
          else if (!cv.in_header_footer)
            emit_markup("$hde ", true);
        }
        break;
      case WP_COLUMNS_ON:
        cv.column_mode = true;
        cv.current_column = 1;
        break;
      case WP_COLUMNS_OFF:
        cv.column_mode = false;
        break;
      case WP_HARD_RETURN_SOFT_PAGE:
        line_end();
        soft_page_at_line_end();
        return true;
      case WP_HARD_HYPHEN:
        put_text_char('-');
        break;
      case WP_HARD_HYPHEN_AT_LINE_END:
        put_text_char('-');
        ln.hard_hyphen = true;
        ln.soft_return = true;
        break;
      case WP_HARD_HYPHEN_AT_PAGE_END:
        put_text_char('-');
        ln.hard_hyphen = true;
        ln.soft_page = true;
        break;
      case WP_SOFT_HYPHEN_AT_LINE_END:
        ln.soft_hyphen = true;
        ln.soft_return = true;
        break;
      case WP_SOFT_HYPHEN_AT_PAGE_END:
        if (cv.opt.page_markers) {
          put_text_char('-');
          ln.hard_hyphen = true;
        } else {
          ln.soft_hyphen = true;
        }
        ln.soft_page = true;
        break;
      case WP_BLOCK_OFF:
        emit_markup("$ptye $ind1 ", true);
        cv.ptys = false;
        break;
      case WP_END:
        close_script();
        if (!ln.at_line_start) emit_markup("$l\n", true);
        cv.document_ended = true;
        return false;
      case WP_SOURCE_END:
        return false;
      default:
        if (t >= WP_FIRST_FIXED && t <= WP_LAST_FIXED)
          fixed_code(t);
        else if (t >= WP_FIRST_VARIABLE && t <= WP_LAST_VARIABLE)
          variable_code(t);
        break;
    }
  }
}

bool convert_line() {
  cv.line = line_state{};
  if (cv.opt.courier_detect) cv.line_font_modes = scan_line_fonts();
  const bool more = translate_codes();
  if (cv.line.at_line_start)
    cv.blank_lines = inc16(cv.blank_lines);
  else
    cv.blank_lines = 0;
  cv.cond_lines = dec16(cv.cond_lines);
  return more;
}
