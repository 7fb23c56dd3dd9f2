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
  if (s[0] == '\n' && cv.last_char == '-') {
    if (!cv.line.hard_hyphen && !cv.line.soft_hyphen) out_put(' ');
    out_put('-');
  }
  if (separated && out_store_column() > 0 && out_store_char_before() != ' ') out_put(' ');
  for (const char* p = s; *p; ++p) out_put(static_cast<unsigned char>(*p));
  // A hyphen is marked only at the line break right after it: once a line
  // has ended, a page marker, "$pg" or "$sl-1" must not get one too.
  if (std::strchr(s, '\n')) cv.last_char = ' ';
}

void emit_text(const char* s) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
    if (*p == ' ')
      cv.pending_spaces = inc16(cv.pending_spaces);
    else
      put_text_char(*p);
  }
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

bool layout_pending(const line_state& ln) {
  return ln.pending_indent != 0 || ln.pending_right_indent != 0 || ln.pending_tab != 0 ||
         cv.flush_right || ln.center_pending || (ln.at_line_start && cv.ptys);
}

}  // namespace

void put_text_char(int c) {
  line_state& ln = cv.line;
  // Most characters follow another one in the same line with nothing
  // pending but perhaps a space: the steps below reduce to this.
  if (!ln.at_line_start && !ln.soft_page && !ln.soft_return &&
      cv.font_mode == cv.font_mode_written && cv.attribute_depth <= 0 && !layout_pending(ln)) {
    if (cv.pending_spaces > 0) {
      out_put(' ');
      cv.pending_spaces = 0;
    }
    out_put(c);
    ln.soft_hyphen = false;
    ln.hard_hyphen = false;
    cv.cond_page_pending = false;
    cv.page_start = false;
    cv.last_char = c;
    return;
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

  if (cv.font_mode != cv.font_mode_written) font_mode_change();

  bool broke = false;
  bool done = false;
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
      out_put(' ');
      broke = true;
    }
  }

  if (cv.attribute_depth > 0 && cv.font_mode == FONT_PLAIN && (broke || cv.word_count == 0)) {
    out_put(WORD_MARKER);
    ++cv.word_count;
  }

  out_put(c);
  cv.pending_spaces = 0;
  ln.soft_return = false;
  ln.soft_page = false;
  ln.soft_hyphen = false;
  ln.hard_hyphen = false;
  cv.cond_page_pending = false;
  cv.last_char = c;
}
