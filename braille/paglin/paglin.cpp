// The layout loop: stream tokens become words placed on lines. A line is
// started at the cell its line unit asks for, as far as the page's number
// corners allow, and wrapped at blanks; centred, flush-right, title and
// footer text is gathered first and placed as a whole. A word longer than
// a line is divided at the points vorten marked in it; notes wait for the
// end of their print page.
#include "braille/paglin/paglin.h"

#include <algorithm>
#include <set>

#include "braille/shared/brl_stream.h"
#include "common/messages.h"

namespace {

// A place inside a joined word where a line may end: before cell at, with
// a hyphen (syllable) or the line continuation indicator.
struct division {
  size_t at;
  bool syllable;
};

// Cells of notes held before they are laid out ahead of time (Formats 16
// places them at the end of the print page; a document without print page
// markers would otherwise hold all of its notes to its end).
constexpr size_t HELD_NOTES_MAX = 64 * 1024;
// A word without blanks longer than this is laid out in parts of this
// many cells as it comes, so one endless word cannot hold the memory; the
// parts are the same however the stream's pieces cut the word.
constexpr size_t WORD_MAX = 4096;
// A running title or footer is a line or two: one that has not ended by
// this many bytes of the stream never will, and its text is laid out as
// text. Centred, flush-right and aligned text past this size is placed as
// it stands and the rest follows, so none of them holds the memory.
constexpr size_t TITLE_MAX = 4096;
constexpr size_t COLLECT_MAX = 16384;

enum collect_kind {
  COLLECT_NONE,
  COLLECT_HEADING,
  COLLECT_FLUSH,
  COLLECT_TITLE,
  COLLECT_FOOTER,
  COLLECT_ALIGNED,  // text after a right, centre or decimal tab
};

// Where the text stands between line units: what notes laid out in the
// middle of it must leave as they found it.
struct saved_text_state {
  int margin, runover, next_start, right_indent, unit_lines, lead_tab;
  bool ind_fresh, rm_fresh, row;
};

struct paglin_layout {
  const paglin_tables* t = nullptr;
  pager_state pager;
  int cells = 40;
  int margin = 1;           // cell of the text's left edge
  bool ind_fresh = false;   // the margin was set for the paragraph that follows
  int runover = 1;          // cell of the current line unit's later lines
  int next_start = 1;       // cell where the next line starts
  int right_indent = 0;     // cells kept free at the right
  bool rm_fresh = false;    // ... set for the paragraph that follows
  bool line_open = false;
  bool has_text = false;
  bool glue = false;        // the next word follows without a blank (after a tab)
  std::string line;
  int line_hi = 0;
  collect_kind collect = COLLECT_NONE;
  bool heading_placed = false;  // a line of the open centred block is out
  std::vector<std::string> words;
  size_t words_bytes = 0;   // the cells of words, gathered
  // The stream's tokens from an open running title or footer on, in case
  // it is never closed: then they are laid out as text.
  std::vector<brl_token> title_held;
  size_t title_bytes = 0;
  int title_line = 0;
  bool flush_leader = false;
  int aligned_cell = 0;     // the tab's cell
  char aligned_how = 'r';   // 'r' ends the text there, 'c' centres it there
  std::vector<paglin_note>* notes = nullptr;
  std::set<std::string> noted;
  // The line unit: how many of its lines are out, the cell of a left tab it
  // began with (0: none) and whether a tab made it a row of tab columns.
  int unit_lines = 0;
  int lead_tab = 0;
  bool row = false;
  int text_start = 1;       // cell where the open line's text starts
  int line_lo = 1;          // first cell the open line may use
  bool part_glued = false;  // a part of a long word is out; the rest follows it
  // The word being joined from its parts ("ABC{hy}DEF") and its points.
  std::string word;
  std::vector<division> points;
  bool word_open = false;
  // Notes held for the end of the print page, as the stream's tokens.
  std::vector<brl_token> held;
  size_t held_bytes = 0;
  bool in_notes = false;    // between {nts} and {nte}
  bool notes_direct = false;  // ... laid out at once (the held notes spilled)
  bool placing = false;
  saved_text_state text_state{};  // the text's, while notes_direct
};

saved_text_state save_state(const paglin_layout& l) {
  return {l.margin, l.runover, l.next_start, l.right_indent, l.unit_lines, l.lead_tab,
          l.ind_fresh, l.rm_fresh, l.row};
}

void restore_state(paglin_layout& l, const saved_text_state& s) {
  l.margin = s.margin;
  l.runover = s.runover;
  l.next_start = s.next_start;
  l.right_indent = s.right_indent;
  l.unit_lines = s.unit_lines;
  l.lead_tab = s.lead_tab;
  l.ind_fresh = s.ind_fresh;
  l.rm_fresh = s.rm_fresh;
  l.row = s.row;
}

void note(paglin_layout& l, int code, int level, const std::string& extra, const std::string& key) {
  if (!l.noted.insert(std::to_string(code) + key).second) return;
  l.notes->push_back({code, level, extra});
}

int parse_int(const std::string& s, int fallback) {
  if (s.empty() || s.size() > 6 || !std::all_of(s.begin(), s.end(), ::isdigit)) return fallback;
  return std::stoi(s);
}

void start_line(paglin_layout& l, int cell) {
  int s = std::clamp(cell, 1, l.cells);
  for (int tries = 0;; ++tries) {
    int lo, hi;
    pager_limits(l.pager, lo, hi);
    int rhi = hi - l.right_indent;
    if (rhi < s) rhi = hi;  // an indent that leaves no room is not kept
    if ((s >= lo && s <= rhi) || tries >= 4) {
      if (s < lo || s > rhi) s = std::clamp(s, lo, std::max(lo, rhi));
      // Numbers that leave no cell free on any line of the page: the text
      // still stays inside the line, never past its last cell.
      s = std::min(s, l.cells);
      l.line.assign(s - 1, ' ');
      l.line_hi = std::min(std::max(rhi, s), l.cells);
      l.text_start = s;
      l.line_lo = std::min(lo, s);
      break;
    }
    pager_skip_line(l.pager);
  }
  l.line_open = true;
  l.has_text = false;
  l.glue = true;
  l.next_start = l.runover;
}

void end_line(paglin_layout& l) {
  if (!l.line_open) return;
  size_t end = l.line.find_last_not_of(' ');
  l.line.resize(end == std::string::npos ? 0 : end + 1);
  pager_put_line(l.pager, l.line);
  l.line_open = false;
  l.has_text = false;
  ++l.unit_lines;
}

// Cells a line of its own gives a word: from the runover margin on.
int own_line_width(const paglin_layout& l) {
  int start = std::clamp(l.runover, 1, l.cells);
  int width = l.cells - (start - 1) - l.right_indent;
  return width > 0 ? width : l.cells - (start - 1);
}

// Cells that may not end a line when a word is cut with no division point:
// the capital, numeric and grade 1 indicators and the other prefixes (the
// first cell of "_/", a slash, is one), which mean nothing without the cell
// after them.
bool prefix_cell(char c) {
  return c == ',' || c == '#' || c == ';' || c == '.' || c == '_' || c == '^' || c == '@' || c == '"';
}

// Lines a word waits for one wide enough, as start_line does.
constexpr int SKIPS_MAX = 4;

void append_text(paglin_layout& l, const std::string& text) {
  if (!l.glue) l.line += ' ';
  l.line += text;
  l.glue = false;
  l.has_text = true;
}

// Places a word. One that does not fit on the line goes whole to the next
// (Formats 1.10.1: words are not divided); only one longer than a line of
// its own is divided, at the last of its points whose part fits: a
// syllable with a hyphen (UEB 10.13.1; none added after a hyphen of the
// word, 10.13.2), a sequence with the line continuation indicator (UEB
// 6.2.1). Without such a point it is cut at the line's end.
void put_word(paglin_layout& l, const std::string& w, const std::vector<division>& points = {}) {
  size_t from = 0;
  size_t next_point = 0;
  int skips = 0;
  // The rest of a very long word, after its part before: it goes on in the
  // same line, as the whole word would.
  bool continuing = l.part_glued && l.glue && l.line_open && l.has_text;
  while (from < w.size()) {
    if (!l.line_open) start_line(l, l.next_start);
    int room = l.line_hi - static_cast<int>(l.line.size()) - (l.glue ? 0 : 1);
    size_t rest = w.size() - from;
    if (static_cast<int>(rest) <= room) {
      append_text(l, from == 0 ? w : w.substr(from));
      return;
    }
    if (l.has_text && !l.glue && static_cast<int>(rest) <= own_line_width(l)) {
      end_line(l);
      continue;
    }
    if (!l.has_text && skips < SKIPS_MAX &&
        static_cast<int>(rest) <= l.cells - l.right_indent - (l.text_start - 1)) {
      // A page number shortens this line: the word starts on the next one,
      // in the same cell.
      int start = l.text_start;
      l.line_open = false;
      pager_skip_line(l.pager);
      start_line(l, start);
      ++skips;
      continue;
    }
    while (next_point < points.size() && points[next_point].at <= from) ++next_point;
    size_t best = from;
    std::string mark;
    for (size_t j = next_point; j < points.size() && points[j].at < w.size(); ++j) {
      const division& d = points[j];
      std::string m = !d.syllable ? std::string(1, l.t->line_continuation)
                      : w[d.at - 1] == l.t->hyphen ? std::string()
                                                   : std::string(1, l.t->hyphen);
      if (static_cast<int>(d.at - from + m.size()) > room) break;
      best = d.at;
      mark = m;
    }
    if (best > from) {
      append_text(l, w.substr(from, best - from) + mark);
      end_line(l);
      from = best;
      continue;
    }
    if ((l.has_text && !continuing) || room <= 0) {
      end_line(l);
      continue;
    }
    continuing = false;
    size_t cut = static_cast<size_t>(room);
    while (cut > 1 && prefix_cell(w[from + cut - 1])) --cut;
    append_text(l, w.substr(from, cut));
    end_line(l);
    from += cut;
  }
}

void place_heading(paglin_layout& l) {
  std::vector<std::string> lines = pager_centred_lines(l.words, l.cells, l.t->heading_sides);
  l.words.clear();
  l.words_bytes = 0;
  if (lines.empty()) return;
  if (!l.heading_placed) {
    // Kept first, so a heading moved to the next page leaves no blank line
    // (nor a print page change line) alone at the end of this one.
    // The blank lines already above count towards the heading's own
    // (DORIC.FCT "before"), so the two never add up.
    int before = l.pager.change.empty() ? pager_blank_need(l.pager, l.t->heading_before) : 0;
    pager_keep(l.pager, before + static_cast<int>(lines.size()) + l.t->heading_keep);
    // A print page change line stands in for the blank line above it.
    if (l.pager.change.empty()) pager_blank(l.pager, l.t->heading_before);
  }
  l.heading_placed = true;
  for (const std::string& text : lines) {
    int first = static_cast<int>(text.find_first_not_of(' ')) + 1;
    int last = static_cast<int>(text.size());
    for (int tries = 0;; ++tries) {
      int lo, hi;
      pager_limits(l.pager, lo, hi);
      if ((first >= lo && last <= hi) || tries >= 4) break;
      pager_skip_line(l.pager);
    }
    pager_put_line(l.pager, text);
  }
  pager_blank(l.pager, l.t->heading_after);
}

// A dot leader of width cells: a blank, the leader cells, a blank.
void put_leader(paglin_layout& l, int width) {
  l.line.push_back(' ');
  l.line.append(static_cast<size_t>(width - 2), l.t->leader);
  l.line.push_back(' ');
}

void place_flush(paglin_layout& l) {
  std::string text;
  for (const std::string& w : l.words) text += (text.empty() ? "" : " ") + w;
  std::vector<std::string> words;
  words.swap(l.words);
  l.words_bytes = 0;
  if (text.empty()) return;
  if (l.line_open && l.has_text &&
      static_cast<int>(l.line.size() + 1 + text.size()) > l.line_hi)
    end_line(l);
  if (!l.line_open) start_line(l, l.next_start);
  int gap = l.line_hi - static_cast<int>(l.line.size() + text.size());
  if (gap < (l.has_text ? 1 : 0)) {
    for (const std::string& w : words) put_word(l, w);
    return;
  }
  if (l.flush_leader && l.has_text && gap >= 3)
    put_leader(l, gap);
  else
    l.line.append(gap, ' ');
  l.line += text;
  l.has_text = true;
  l.glue = false;
}

// Text after a right or centre tab: it ends at (or is centred on) the tab's
// cell when that leaves a blank after what the line holds; else it simply
// follows as ordinary words.
void place_aligned(paglin_layout& l) {
  std::vector<std::string> words;
  words.swap(l.words);
  l.words_bytes = 0;
  std::string text;
  for (const std::string& w : words) {
    if (!text.empty()) text += ' ';
    text += w;
  }
  if (text.empty()) return;
  if (!l.line_open) start_line(l, 1);
  int length = static_cast<int>(text.size());
  int cell = std::clamp(l.aligned_cell, 1, l.cells);
  int start = l.aligned_how == 'c' ? cell - length / 2 : cell - length + 1;  // 1-based
  int used = static_cast<int>(l.line.size());
  int least = used + (l.has_text ? 2 : 1);
  if (start < least || start + length - 1 > l.line_hi) {
    for (const std::string& w : words) put_word(l, w);
    return;
  }
  int gap = start - 1 - used;
  if (l.flush_leader && l.has_text && gap >= 3) put_leader(l, gap);
  else l.line.append(static_cast<size_t>(gap), ' ');
  l.line += text;
  l.has_text = true;
  l.glue = false;
}

// A tab after text on the first line of a line unit makes the unit a row
// of tab columns: its first column then starts at the margin (or at the
// cell of the tab the row began with), as on every other row, not at the
// paragraph indent; the columns line up on every row. Contents lines with
// a dot leader start at the margin the same way (Formats, contents: an
// entry starts at the margin).
void make_row(paglin_layout& l) {
  if (l.row || l.unit_lines > 0 || !l.line_open || !l.has_text) return;
  l.row = true;
  int cell = std::max(l.lead_tab > 0 ? l.lead_tab : l.margin, l.line_lo);
  size_t at = static_cast<size_t>(l.text_start - 1);
  if (at > l.line.size()) return;
  std::string text = l.line.substr(at);
  if (cell - 1 + static_cast<int>(text.size()) > l.line_hi) return;
  l.line = std::string(static_cast<size_t>(cell - 1), ' ') + text;
  l.text_start = cell;
}

void tab_to(paglin_layout& l, int cell, bool leader) {
  cell = std::clamp(cell, 1, l.cells);
  if (!l.line_open || !l.has_text) {
    if (l.unit_lines == 0 && !l.row) {
      // A paragraph begun with a tab starts in the paragraph's cell like
      // any other (Formats 1.9.1); the tab's cell is kept in case a second
      // tab shows a row of columns.
      l.lead_tab = cell;
      return;
    }
    if (l.line_open && cell <= l.line_hi) l.line.assign(cell - 1, ' ');
    else l.next_start = cell;
    return;
  }
  make_row(l);
  int target = cell - 1;  // index where the next text starts
  int length = static_cast<int>(l.line.size());
  if (length + 1 <= target && target < l.line_hi) {
    if (leader && target - length >= 3)
      put_leader(l, target - length);
    else
      l.line.resize(target, ' ');
    l.glue = true;
  }
}

void new_unit(paglin_layout& l) {
  l.unit_lines = 0;
  l.lead_tab = 0;
  l.row = false;
}

// A hard line end. The line after it is laid out as a new paragraph: first
// line at the paragraph indent, runovers at the margin (Formats 1.9). A
// single hard return is how a WordPerfect paragraph ends, and print's
// blocked paragraphs are indented in braille all the same (1.9.2); a line
// begun at the margin would read as a runover of the line above. Rows of
// tab columns go back to the margin at their first tab (make_row).
void end_unit(paglin_layout& l) {
  end_line(l);
  l.runover = l.margin + l.t->para_runover - 1;
  l.next_start = l.margin + l.t->para_first - 1;
  l.right_indent = 0;
  l.rm_fresh = false;
  new_unit(l);
}

// Keeps keep lines together after blanks blank lines.
void keep_lines(paglin_layout& l, int keep, int blanks) {
  blanks = std::min(blanks, l.t->blank_max);
  pager_keep(l.pager, std::max(keep, pager_blank_need(l.pager, blanks) + 1));
  pager_blank(l.pager, blanks);
}

// Ends what was being gathered; titles and footers only end with their own
// codes.
void end_collect(paglin_layout& l) {
  if (l.collect == COLLECT_HEADING) place_heading(l);
  else if (l.collect == COLLECT_FLUSH) place_flush(l);
  else if (l.collect == COLLECT_ALIGNED) place_aligned(l);
  l.collect = COLLECT_NONE;
}

void place_notes(paglin_layout& l, bool open = false);

void code(paglin_layout& l, const brl_token& k) {
  const std::string& n = k.text;
  auto arg = [&](size_t i, int fallback) {
    return i < k.args.size() ? parse_int(k.args[i], fallback) : fallback;
  };
  if (l.collect == COLLECT_TITLE || l.collect == COLLECT_FOOTER) {
    if (n == "tle" && l.collect == COLLECT_TITLE) pager_set_title(l.pager, l.words);
    else if (n == "rfe" && l.collect == COLLECT_FOOTER) pager_set_footer(l.pager, l.words);
    else return;  // layout inside a title is not kept
    l.words.clear();
    l.words_bytes = 0;
    l.title_held.clear();
    l.title_bytes = 0;
    l.collect = COLLECT_NONE;
    return;
  }
  if (l.collect == COLLECT_FLUSH && n == "tab") return;
  if (l.collect == COLLECT_HEADING && n == "hde") {
    end_collect(l);
    return;
  }
  if (l.collect == COLLECT_HEADING && (n == "l" || n == "cp")) {
    // Centred justification holds whole lines, blank ones too: each is
    // centred in turn until the block's end.
    place_heading(l);
    if (n == "cp") keep_lines(l, arg(0, 0), arg(1, 0));
    return;
  }
  end_collect(l);
  if (n == "p") {
    end_line(l);
    if (!l.ind_fresh) l.margin = 1;
    l.ind_fresh = false;
    l.runover = l.margin + l.t->para_runover - 1;
    l.next_start = l.margin + l.t->para_first - 1;
    if (!l.rm_fresh) l.right_indent = 0;
    l.rm_fresh = false;
    new_unit(l);
  } else if (n == "l") {
    end_unit(l);
  } else if (n == "ind") {
    l.margin = std::max(1, arg(0, 1));
    l.ind_fresh = true;
    l.runover = l.margin + l.t->para_runover - 1;
    if (!l.has_text)
      l.next_start = l.unit_lines == 0 ? l.margin + l.t->para_first - 1 : l.runover;
  } else if (n == "inm") {
    l.runover = std::max(1, arg(0, 1));
    if (l.line_open && !l.has_text && l.runover <= l.line_hi) l.line.assign(l.runover - 1, ' ');
    l.next_start = l.runover;
  } else if (n == "rm") {
    l.right_indent = arg(0, 0) > 0 ? l.runover - 1 : 0;
    l.rm_fresh = !l.has_text;  // an indent from both sides that starts a paragraph
  } else if (n == "tab") {
    bool leader = k.args.size() > 2 && k.args[2] == "dots";
    std::string how = k.args.size() > 1 ? k.args[1] : "l";
    if (how != "l") make_row(l);
    if (leader && (how == "r" || how == "d")) {
      // Guide dots lead to the right margin: the print's tab cell seldom
      // lies there on a braille line (a contents page, a price list).
      l.collect = COLLECT_FLUSH;
      l.flush_leader = true;
    } else if (how == "r" || how == "d" || how == "c") {
      l.collect = COLLECT_ALIGNED;
      l.aligned_cell = arg(0, 1);
      l.aligned_how = how == "c" ? 'c' : 'r';
      l.flush_leader = leader;
    } else {
      tab_to(l, arg(0, 1), leader);
    }
  } else if (n == "fr") {
    make_row(l);
    l.collect = COLLECT_FLUSH;
    l.flush_leader = !k.args.empty() && k.args[0] == "dots";
  } else if (n == "hds") {
    end_line(l);
    l.collect = COLLECT_HEADING;
    l.heading_placed = false;
  } else if (n == "hde") {
    // a heading end without its start: nothing to centre
  } else if (n == "cp") {
    end_line(l);
    keep_lines(l, arg(0, 0), arg(1, 0));
  } else if (n == "pg") {
    end_line(l);
    place_notes(l);
    pager_page_break(l.pager);
  } else if (n == "prs" || n == "pre") {
    end_line(l);
    place_notes(l);
    pager_preliminary(l.pager, n == "prs");
    // Each part begins with a paragraph, as the document does.
    l.margin = 1;
    l.ind_fresh = l.rm_fresh = false;
    l.right_indent = 0;
    l.runover = l.t->para_runover;
    l.next_start = l.t->para_first;
    new_unit(l);
  } else if (n == "leaf") {
    end_line(l);
    // The notes of a print page close it, before the change line.
    place_notes(l);
    if (!k.args.empty()) pager_print_page(l.pager, k.args[0]);
  } else if (n == "tls" || n == "rfs") {
    l.collect = n == "tls" ? COLLECT_TITLE : COLLECT_FOOTER;
    l.words.clear();
    l.title_held.clear();
    l.title_bytes = 0;
    l.title_line = k.line;
  } else if (n == "sp") {
    // A blank of computer braille that the print holds (an indent of code,
    // spaces lined up): kept, unlike the blanks that part words.
    if (!l.line_open) start_line(l, l.next_start);
    if (!l.glue) l.line += ' ';
    if (static_cast<int>(l.line.size()) < l.line_hi) l.line += ' ';
    l.glue = true;
  } else if (n == "ae") {
    // ends aligned or flush-right text, done above
  } else if (n == "tle" || n == "rfe") {
    // an end without its start
  } else {
    note(l, PAGLIN_MSG_UNKNOWN_CODE, LEVEL_WARNING, "line " + std::to_string(k.line) + ": {" + n + "}",
         n);
  }
}

// The word joined from its parts goes out; more: the rest of a very long
// word still comes, so it follows the part with no blank.
void flush_word(paglin_layout& l, bool more = false) {
  if (!l.word_open) return;
  if (l.collect != COLLECT_NONE) {
    l.words.push_back(l.word);
    l.words_bytes += l.word.size() + 1;
  } else {
    put_word(l, l.word, l.points);
    if (more) l.glue = true;
    l.part_glued = more;
  }
  l.word.clear();
  l.points.clear();
  l.word_open = false;
  if (l.words_bytes > COLLECT_MAX && l.collect != COLLECT_TITLE && l.collect != COLLECT_FOOTER) {
    // Text gathered without end: what is there goes out as the block asks,
    // and the rest of a flush-right or aligned run follows as plain text.
    if (l.collect == COLLECT_HEADING) {
      place_heading(l);
    } else {
      end_collect(l);
    }
  }
}

void take(paglin_layout& l, const brl_token& k);

// Keeps a token for later; the bytes it adds. A word that the stream's
// pieces brought in parts is kept as one, and blanks in a row as one, so
// what is kept (and counted) is the same however the pieces fell.
size_t keep_token(std::vector<brl_token>& list, const brl_token& k) {
  if (!list.empty() && list.back().kind == k.kind) {
    if (k.kind == BRL_TOKEN_WORD) {
      list.back().text += k.text;
      return k.text.size();
    }
    if (k.kind == BRL_TOKEN_SPACE) return 0;
  }
  list.push_back(k);
  size_t bytes = k.text.size() + (k.kind == BRL_TOKEN_WORD ? 0 : 16);
  for (const std::string& a : k.args) bytes += a.size() + 8;
  return bytes;
}

// Whether the token belongs to an open running title or footer and is kept
// in case the title never ends. Notes have their own keeping.
bool title_keeps(const paglin_layout& l, const brl_token& k) {
  if (l.collect != COLLECT_TITLE && l.collect != COLLECT_FOOTER) return false;
  if (l.in_notes || l.placing) return false;
  return !(k.kind == BRL_TOKEN_CODE && (k.text == "nts" || k.text == "nte"));
}

// A running title or footer that never ended: it is closed here, reported,
// and its text is laid out as the text it then is, so nothing after an
// unclosed title is lost.
void release_title(paglin_layout& l) {
  std::vector<brl_token> held;
  held.swap(l.title_held);
  l.title_bytes = 0;
  note(l, PAGLIN_MSG_OPEN_TITLE, LEVEL_WARNING, "line " + std::to_string(l.title_line), "");
  l.collect = COLLECT_NONE;
  l.words.clear();
  l.words_bytes = 0;
  l.word.clear();
  l.points.clear();
  l.word_open = false;
  for (const brl_token& k : held) take(l, k);
}

// Notes wait as the stream's own tokens. Past the limit the ones held are
// laid out at once (a document without print page markers, a print page
// with very many notes), with a note to the user.
void hold(paglin_layout& l, const brl_token& k) {
  if (k.kind == BRL_TOKEN_BAD) {
    note(l, PAGLIN_MSG_BAD_BYTE, LEVEL_WARNING, "line " + std::to_string(k.line) + ": " + k.text,
         k.text);
    return;
  }
  l.held_bytes += keep_token(l.held, k);
  if (l.held_bytes > HELD_NOTES_MAX) {
    // One block of notes larger than the limit: what is held goes out and
    // the rest of the block follows it as it comes.
    note(l, PAGLIN_MSG_NOTES_EARLY, LEVEL_NOTICE, "line " + std::to_string(k.line), "");
    place_notes(l, true);
    l.notes_direct = true;
  }
}

// The end of a block of notes laid out as it came.
void close_direct_notes(paglin_layout& l) {
  flush_word(l);
  if (l.collect == COLLECT_TITLE || l.collect == COLLECT_FOOTER) l.words.clear();
  end_collect(l);
  end_line(l);
  restore_state(l, l.text_state);
  l.collect = COLLECT_NONE;
  l.notes_direct = false;
}

void take(paglin_layout& l, const brl_token& k) {
  if (title_keeps(l, k)) {
    l.title_bytes += keep_token(l.title_held, k);
    if (l.title_bytes > TITLE_MAX) {
      release_title(l);
      return;
    }
  }
  bool is_code = k.kind == BRL_TOKEN_CODE;
  if (l.in_notes && !l.notes_direct && !l.placing) {
    if (is_code && k.text == "nte") l.in_notes = false;
    else if (!(is_code && k.text == "nts")) hold(l, k);
    return;
  }
  if (k.kind == BRL_TOKEN_WORD) {
    // Parts of WORD_MAX cells, a part going out only once more of the
    // word follows it, however the word came in tokens.
    size_t at = 0;
    while (at < k.text.size()) {
      if (l.word.size() >= WORD_MAX) flush_word(l, true);
      size_t n = std::min(WORD_MAX - l.word.size(), k.text.size() - at);
      l.word.append(k.text, at, n);
      l.word_open = true;
      at += n;
    }
    return;
  }
  if (is_code && (k.text == "hy" || k.text == "lc")) {
    // A point at the word's start or end divides nothing.
    if (l.word_open && !l.word.empty() && (l.points.empty() || l.points.back().at < l.word.size()))
      l.points.push_back({l.word.size(), k.text == "hy"});
    return;
  }
  flush_word(l);
  if (l.part_glued) {
    if (l.line_open && l.has_text) l.glue = false;
    l.part_glued = false;
  }
  if (k.kind == BRL_TOKEN_SPACE) return;
  if (is_code && k.text == "nts") {
    if (!l.placing && !l.in_notes) {
      // Past the limit the notes held so far are placed now, after the
      // line unit they belong to, ahead of their page's end.
      if (l.held_bytes > HELD_NOTES_MAX) {
        note(l, PAGLIN_MSG_NOTES_EARLY, LEVEL_NOTICE, "line " + std::to_string(k.line), "");
        place_notes(l);
      }
      l.in_notes = true;
    }
  } else if (is_code && k.text == "nte") {
    if (l.notes_direct) close_direct_notes(l);
    l.in_notes = false;
  } else if (is_code) {
    code(l, k);
  } else if (k.kind == BRL_TOKEN_BAD) {
    note(l, PAGLIN_MSG_BAD_BYTE, LEVEL_WARNING, "line " + std::to_string(k.line) + ": " + k.text,
         k.text);
  }
}

// Lays out the notes held: after the text of their print page, below the
// note separation line (Formats 16.5: dot 5 and six cells of dots 2-5,
// from cell 7, no blank line around it), each note as the stream has it
// (7-5). The text's margins and indents are as they were after them.
void place_notes(paglin_layout& l, bool open) {
  if (l.held.empty() || l.placing) return;
  flush_word(l);
  end_collect(l);
  end_line(l);
  std::vector<brl_token> held;
  held.swap(l.held);
  l.held_bytes = 0;
  const saved_text_state kept = save_state(l);
  l.placing = true;
  // The separation line never ends a page alone.
  pager_keep(l.pager, 2);
  l.runover = l.next_start = 1;
  l.right_indent = 0;
  start_line(l, l.t->note_cell);
  int room = l.line_hi - static_cast<int>(l.line.size());
  if (room > 0) {
    l.line += l.t->note_line.substr(0, static_cast<size_t>(room));
    l.has_text = true;
  }
  end_line(l);
  l.margin = 1;
  l.ind_fresh = false;
  l.rm_fresh = false;
  l.runover = l.t->para_runover;
  l.next_start = l.t->para_first;
  new_unit(l);
  for (const brl_token& k : held) take(l, k);
  l.placing = false;
  if (open) {
    l.text_state = kept;
    return;
  }
  flush_word(l);
  if (l.collect == COLLECT_TITLE || l.collect == COLLECT_FOOTER) l.words.clear();
  end_collect(l);
  end_line(l);
  restore_state(l, kept);
  l.collect = COLLECT_NONE;
}

}  // namespace

namespace {

// Appends the next piece of the stream to what the reader has not taken yet.
void refill(std::string& buffer, brl_reader& reader, paglin_io& io) {
  buffer.erase(0, reader.pos);
  size_t held = buffer.size();
  size_t want = std::max<size_t>(io.piece, 1);
  buffer.resize(held + want);
  size_t got = io.read(io.ctx, buffer.data() + held, want);
  buffer.resize(held + std::min(got, want));
  if (got == 0) reader.more = false;
  reader.data = buffer.data();
  reader.size = buffer.size();
  reader.pos = 0;
}

void flush(pager_state& pager, paglin_io& io, bool& writing) {
  if (writing && !pager.out.empty()) writing = io.write(io.ctx, pager.out.data(), pager.out.size());
  pager.out.clear();
}

// A stream held in memory and the string its BRF goes to.
struct memory_io {
  const char* data;
  size_t size;
  size_t pos;
  std::string* out;
};

size_t memory_read(void* ctx, char* buf, size_t cap) {
  memory_io& in = *static_cast<memory_io*>(ctx);
  size_t n = std::min(cap, in.size - in.pos);
  std::copy(in.data + in.pos, in.data + in.pos + n, buf);
  in.pos += n;
  return n;
}

bool string_write(void* ctx, const char* data, size_t size) {
  static_cast<memory_io*>(ctx)->out->append(data, size);
  return true;
}

}  // namespace

int paglin_format_io(const paglin_tables& tables, const paglin_settings& settings, paglin_io& io,
                     std::vector<paglin_note>& notes) {
  paglin_layout l;
  l.t = &tables;
  l.cells = settings.cells;
  l.notes = &notes;
  // The document's first text is a paragraph like any other.
  l.runover = tables.para_runover;
  l.next_start = tables.para_first;
  pager_start(l.pager, tables, settings);
  std::string buffer;
  brl_reader reader;
  reader.more = true;
  const size_t header = std::char_traits<char>::length(BRL_STREAM_HEADER);
  while (reader.more && reader.size < header) refill(buffer, reader, io);
  if (!brl_read_header(reader)) return PAGLIN_NOT_STREAM;
  bool writing = true;
  brl_token k;
  while (true) {
    brl_next_token(reader, k);
    if (k.kind == BRL_TOKEN_END) break;
    if (k.kind == BRL_TOKEN_MORE) {
      refill(buffer, reader, io);
      continue;
    }
    take(l, k);
    // Finished pages go out as soon as a piece's worth of them is laid out.
    if (l.pager.out.size() >= io.piece) flush(l.pager, io, writing);
  }
  if (!l.title_held.empty() || l.collect == COLLECT_TITLE || l.collect == COLLECT_FOOTER)
    release_title(l);
  flush_word(l);
  if (l.notes_direct) close_direct_notes(l);
  l.in_notes = false;
  if (l.collect == COLLECT_TITLE || l.collect == COLLECT_FOOTER) l.words.clear();
  end_collect(l);
  end_line(l);
  // The notes of the last print page end the text.
  place_notes(l);
  pager_finish(l.pager);
  flush(l.pager, io, writing);
  return PAGLIN_OK;
}

int paglin_format(const paglin_tables& tables, const paglin_settings& settings, const char* stream,
                  size_t size, std::string& brf, std::vector<paglin_note>& notes) {
  brf.clear();
  memory_io memory{stream, size, 0, &brf};
  paglin_io io;
  io.read = memory_read;
  io.write = string_write;
  io.ctx = &memory;
  return paglin_format_io(tables, settings, io, notes);
}
