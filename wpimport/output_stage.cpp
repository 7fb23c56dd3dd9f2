// The output stage: turns the layout facts collected for the current line
// into markup when the next printable character arrives.
#include "wpimport/output_stage.h"

#include <cstdio>
#include <cstring>

#include "wpimport/converter_state.h"
#include "wpimport/output_store.h"
#include "wpimport/translate_codes.h"

void out_put(int c) { out_store_put(c); }

void emit_markup(const char* s, bool separated) {
  const bool breaks = std::strchr(s, '\n') != nullptr;
  // Layout markup never stands inside a raised or lowered text: the level
  // is closed first and opened again by the next character.
  if ((separated || breaks) && cv.script_written != SCRIPT_NONE) close_script();
  if (s[0] == '\n' && cv.last_char == '-') {
    if (!cv.line.hard_hyphen && !cv.line.soft_hyphen) out_put(' ');
    out_put('-');
  }
  if (separated && out_store_column() > 0 && out_store_char_before() != ' ') out_put(' ');
  for (const char* p = s; *p; ++p) out_put(static_cast<unsigned char>(*p));
  // A hyphen is marked only at the line break right after it: once a line
  // has ended, a page marker, "$pg" or "$sl-1" must not get one too.
  if (breaks) cv.last_char = ' ';
  // A blank or a line break ends the emphasised word by itself.
  if (breaks || separated) cv.emphasis_ended = false;
}

namespace {

bool needs_escape(int c) { return c == '$' || c == '_'; }

}  // namespace

void emit_text(const char* s) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
    // A control byte that a code's text brings along (a date format holds
    // what the document gives it) is no character, and byte 6 would be
    // taken for a word marker of the emphasis.
    if (*p < ' ') continue;
    if (*p == ' ') {
      cv.pending_spaces = inc16(cv.pending_spaces);
      continue;
    }
    if (needs_escape(*p)) put_text_char('$');
    put_text_char(*p);
  }
}

void emit_literal(const char* s) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
    if (needs_escape(*p)) out_put('$');
    out_put(*p);
  }
}

void close_script() {
  if (cv.script_written == SCRIPT_NONE) return;
  emit_markup(cv.script_written == SCRIPT_SUPER ? "$spe " : "$sbe ", false);
  cv.script_written = SCRIPT_NONE;
  cv.text_codes_due = true;
}

void script_changed() {
  script_state& st = cv.script;
  // The kind turned on last wins while both are on.
  if (st.wanted == SCRIPT_SUPER && st.super_depth == 0)
    st.wanted = st.sub_depth > 0 ? SCRIPT_SUB : SCRIPT_NONE;
  else if (st.wanted == SCRIPT_SUB && st.sub_depth == 0)
    st.wanted = st.super_depth > 0 ? SCRIPT_SUPER : SCRIPT_NONE;
  if (cv.script_written != st.wanted) close_script();
  cv.text_codes_due = true;
}

namespace {

void emit_markup_fmt(bool separated, const char* format, int a, int b = 0) {
  char text[48];
  std::snprintf(text, sizeof text, format, a, b);
  emit_markup(text, separated);
}

// Step 1: does this character start a paragraph, and the blank-line markup.
bool paragraph_decision() {
  line_state& ln = cv.line;
  bool paragraph = false;
  if (!cv.ptys && cv.heading_state == 0 && !ln.center_pending && !cv.in_header_footer) {
    switch (cv.opt.paragraph_mode) {
      case 1:
        if (cv.blank_lines > 0 && ln.tabs_at_start == 0) {
          paragraph = true;
          --cv.blank_lines;
        }
        break;
      case 2:
        if (ln.tabs_at_start == 1 && ln.net_left_tabs == 1) {
          paragraph = true;
          ln.pending_tab = 0;
          ln.tabs_at_start = 0;
          ln.net_left_tabs = 0;
        }
        break;
      case 3:
        if (cv.blank_lines > 0 && ln.tabs_at_start == 1 && ln.net_left_tabs == 1) {
          paragraph = true;
          --cv.blank_lines;
          ln.pending_tab = 0;
          ln.tabs_at_start = 0;
          ln.net_left_tabs = 0;
        }
        break;
      default:
        break;
    }
  }
  if (cv.blank_lines > 0 && !cv.page_start) {
    if (cv.opt.merge_blank_lines) cv.blank_lines = 1;
    if (!cv.cond_page_pending) cv.cond_lines = 0;
    if (cv.blank_lines > cv.cond_lines) cv.cond_lines = cv.blank_lines;
    emit_markup_fmt(true, "$cp%d:%d ", cv.cond_lines, cv.blank_lines);
  } else if (cv.cond_page_pending) {
    emit_markup_fmt(true, "$cp%d ", cv.cond_lines);
  }
  return paragraph;
}

// Step 3: indents, right indent, tab, flush right and centring.
void layout_markup() {
  line_state& ln = cv.line;
  if (ln.at_line_start && cv.ptys) {
    if (ln.pending_indent != 0) ln.pending_tab += ln.pending_indent - WPX_LEFT_MARGIN;
    int n = ln.pending_tab / cv.cell_width + 1;
    ln.pending_tab = 0;
    ln.pending_indent = 0;
    emit_markup_fmt(true, "$inm%d $taa%d ", n, n);
    return;
  }
  if (ln.pending_indent != 0) {
    int n = cell_of(ln.pending_indent);
    if (!ln.at_line_start)
      emit_markup_fmt(true, "$tas%d $inm%d ", n, n);
    else if (ln.pending_tab != 0)
      emit_markup_fmt(true, "$inm%d ", n);
    else
      emit_markup_fmt(true, "$inm%d $taa%d ", n, n);
    ln.pending_indent = 0;
  }
  if (ln.pending_right_indent != 0) {
    emit_markup_fmt(true, "$rm%d ", ln.pending_right_indent / cv.cell_width);
    ln.pending_right_indent = 0;
  }
  if (ln.pending_tab != 0) {
    int n = cell_of(ln.pending_tab);
    const char* format = "$tas%d%c ";
    if (ln.dot_leader)
      format = "$tas%d%cp\" ";
    else if (ln.at_line_start && ln.net_left_tabs < 0)
      format = "$taa%d%c ";
    emit_markup_fmt(true, format, n, cv.tab_letter);
    char letter = cv.tab_letter;
    if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
    if (letter != 'L') emit_markup("$:", false);
    cv.after_tab = true;
    ln.pending_tab = 0;
  }
  if (cv.flush_right) {
    emit_markup(ln.dot_leader ? "$frp\" $:" : "$fr $:", true);
    cv.after_tab = true;
    cv.flush_right = false;
  }
  if (ln.center_pending) {
    emit_markup("$hds ", true);
    cv.after_tab = false;
    ln.center_pending = false;
  }
}

// Step 5: markup for a change of font mode, by (written, new).
void font_mode_change() {
  const int16_t from = cv.font_mode_written;
  const int16_t to = cv.font_mode;
  const bool spaces = cv.pending_spaces > 0;
  if (to == FONT_COURIER) {
    if (cv.line_font_modes & FONT_PLAIN) {
      emit_markup("$cbi ", spaces);
      cv.courier_state = 2;
    } else {
      emit_markup("$cb $wb-cb ", spaces);
      cv.courier_state = 1;
    }
    cv.pending_spaces = 0;
  } else if (from == FONT_PLAIN && to == FONT_BRAILLE) {
    emit_markup("$cz ", spaces);
    cv.pending_spaces = 0;
  } else if (to == FONT_BRAILLE) {  // from courier
    if (cv.courier_state == 1)
      emit_markup("$wb $cz ", true);
    else
      emit_markup(spaces ? "$txi $cz`" : "$txi $cz ", false);
    cv.courier_state = 0;
  } else if (to == FONT_PLAIN) {  // from braille or courier
    if (from == FONT_BRAILLE && cv.courier_state == 0) {
      emit_markup("$tx ", spaces);
      cv.pending_spaces = 0;
    } else if (cv.courier_state == 1) {
      emit_markup("$wb $tx ", true);
    } else {
      emit_markup(spaces ? "$txi`" : "$txi ", false);
    }
    cv.courier_state = 0;
  }
  cv.font_mode_written = to;
}

}  // namespace

namespace {

// Courier text is laid out by its spaces: every one of them is kept. Elsewhere
// a run of spaces is one blank.
[[gnu::noinline]] void put_pending_spaces() {
  if (cv.font_mode == FONT_COURIER)
    for (int16_t i = 0; i < cv.pending_spaces; ++i) out_put(' ');
  else
    out_put(' ');
  cv.pending_spaces = 0;
}

bool layout_pending(const line_state& ln) {
  return ln.pending_indent != 0 || ln.pending_right_indent != 0 || ln.pending_tab != 0 ||
         cv.flush_right || ln.center_pending || (ln.at_line_start && cv.ptys);
}

// The last step for every character: c itself, and what it settles.
inline void put_char_itself(line_state& ln, int c) {
  out_put(c);
  ln.soft_hyphen = false;
  ln.hard_hyphen = false;
  cv.cond_page_pending = false;
  cv.page_start = false;
  cv.page_top = false;
  cv.last_char = c;
}

// Every step of the output stage, for a character that is not simply the
// next one of its line.
[[gnu::noinline]] void put_text_char_steps(int c) {
  line_state& ln = cv.line;
  if (cv.emphasis_ended) {
    cv.emphasis_ended = false;
    // Emphasis ended inside a symbols-sequence: without the end code it
    // would run on to the next blank.
    if (!ln.at_line_start && cv.pending_spaces == 0 && !ln.soft_page && !ln.soft_return &&
        !layout_pending(ln))
      emit_markup("$ee ", false);
  }
  if (ln.at_line_start) {
    bool paragraph = paragraph_decision();
    if (paragraph) {
      if (ln.pending_indent != 0) {
        emit_markup_fmt(true, "$ind%d ", cell_of(ln.pending_indent));
        ln.pending_indent = 0;
      }
      // The layout markup is skipped for a paragraph start; a right indent
      // left pending would land inside the first word.
      if (ln.pending_right_indent != 0) {
        emit_markup_fmt(true, "$rm%d ", ln.pending_right_indent / cv.cell_width);
        ln.pending_right_indent = 0;
      }
      emit_markup("$p ", true);
    } else {
      layout_markup();
    }
  } else if (layout_pending(ln)) {
    layout_markup();
  }
  ln.at_line_start = false;
  cv.page_start = false;
  cv.page_top = false;

  if (cv.font_mode != cv.font_mode_written) font_mode_change();

  bool broke = false;
  bool done = false;
  // A superscript or subscript is closed before a line break and opened
  // again after it.
  if (ln.soft_page || ln.soft_return) close_script();
  if (ln.soft_page && cv.opt.page_markers) {
    broke = true;
    bool column_break = false;
    if (cv.column_mode) {
      cv.current_column = inc16(cv.current_column);
      column_break = cv.current_column <= cv.text_columns;
    }
    if (!column_break) {
      cv.current_column = 1;
      cv.page_number = inc16(cv.page_number);
      emit_page_marker(cv.page_number, cv.roman_pages);
      done = true;
    }
  }
  if (!done) {
    if (ln.soft_page || ln.soft_return) {
      if (ln.soft_hyphen) out_put('-');
      emit_markup("\n", false);
      broke = true;
    } else if (cv.pending_spaces > 0) {
      put_pending_spaces();
      broke = true;
    }
  }

  if (cv.attribute_depth > 0 && cv.font_mode == FONT_PLAIN && (broke || cv.word_count == 0)) {
    out_put(WORD_MARKER);
    ++cv.word_count;
  }
  if (cv.script_written != cv.script.wanted) {
    close_script();
    if (cv.script.wanted != SCRIPT_NONE)
      emit_markup(cv.script.wanted == SCRIPT_SUPER ? "$sps " : "$sbs ", false);
    cv.script_written = cv.script.wanted;
  }
  cv.text_codes_due = false;

  cv.pending_spaces = 0;
  ln.soft_return = false;
  ln.soft_page = false;
  put_char_itself(ln, c);
}

}  // namespace

void put_text_char(int c) {
  line_state& ln = cv.line;
  // Most characters follow another one in the same line with nothing
  // pending but perhaps a space: the steps reduce to this.
  if (ln.at_line_start || ln.soft_page || ln.soft_return ||
      cv.font_mode != cv.font_mode_written || cv.attribute_depth > 0 || cv.text_codes_due ||
      layout_pending(ln))
    return put_text_char_steps(c);
  if (cv.pending_spaces > 0) put_pending_spaces();
  put_char_itself(ln, c);
}
