// The layout loop: stream tokens become words placed on lines. A line is
// started at the cell its line unit asks for, as far as the page's number
// corners allow, and wrapped at blanks; centred, flush-right, title and
// footer text is gathered first and placed as a whole.
#include "braille/paglin/paglin.h"

#include <algorithm>
#include <set>

#include "braille/shared/brl_stream.h"

namespace {

enum Collect {
  COLLECT_NONE,
  COLLECT_HEADING,
  COLLECT_FLUSH,
  COLLECT_TITLE,
  COLLECT_FOOTER,
  COLLECT_ALIGNED,  // text after a right, centre or decimal tab
};

struct Layout {
  const PaglinTables* t = nullptr;
  Pager pager;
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
  Collect collect = COLLECT_NONE;
  bool heading_placed = false;  // a line of the open centred block is out
  std::vector<std::string> words;
  bool flush_leader = false;
  int aligned_cell = 0;     // the tab's cell
  char aligned_how = 'r';   // 'r' ends the text there, 'c' centres it there
  std::vector<PaglinNote>* notes = nullptr;
  std::set<std::string> noted;
};

void note(Layout& l, int code, int level, const std::string& extra, const std::string& key) {
  if (!l.noted.insert(std::to_string(code) + key).second) return;
  l.notes->push_back({code, level, extra});
}

int parse_int(const std::string& s, int fallback) {
  if (s.empty() || s.size() > 6 || !std::all_of(s.begin(), s.end(), ::isdigit)) return fallback;
  return std::stoi(s);
}

void start_line(Layout& l, int cell) {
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
      break;
    }
    pager_skip_line(l.pager);
  }
  l.line_open = true;
  l.has_text = false;
  l.glue = true;
  l.next_start = l.runover;
}

void end_line(Layout& l) {
  if (!l.line_open) return;
  size_t end = l.line.find_last_not_of(' ');
  l.line.resize(end == std::string::npos ? 0 : end + 1);
  pager_put_line(l.pager, l.line);
  l.line_open = false;
  l.has_text = false;
}

void put_word(Layout& l, std::string w) {
  while (!w.empty()) {
    if (!l.line_open) start_line(l, l.next_start);
    int room = l.line_hi - static_cast<int>(l.line.size()) - (l.glue ? 0 : 1);
    if (static_cast<int>(w.size()) <= room) {
      if (!l.glue) l.line += ' ';
      l.line += w;
      l.glue = false;
      l.has_text = true;
      return;
    }
    if (l.has_text || room <= 0) {
      end_line(l);
      continue;
    }
    // A word longer than the line is cut at the line's end.
    l.line += w.substr(0, room);
    w.erase(0, room);
    l.has_text = true;
    end_line(l);
  }
}

void place_heading(Layout& l) {
  std::vector<std::string> lines = pager_centred_lines(l.words, l.cells, l.t->heading_sides);
  l.words.clear();
  if (lines.empty()) return;
  if (!l.heading_placed) {
    // Kept first, so a heading moved to the next page leaves no blank line
    // (nor a print page change line) alone at the end of this one.
    pager_keep(l.pager, l.t->heading_before + static_cast<int>(lines.size()) + l.t->heading_keep);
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
void put_leader(Layout& l, int width) {
  l.line.push_back(' ');
  l.line.append(static_cast<size_t>(width - 2), l.t->leader);
  l.line.push_back(' ');
}

void place_flush(Layout& l) {
  std::string text;
  for (const std::string& w : l.words) text += (text.empty() ? "" : " ") + w;
  std::vector<std::string> words;
  words.swap(l.words);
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
void place_aligned(Layout& l) {
  std::vector<std::string> words;
  words.swap(l.words);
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

void tab_to(Layout& l, int cell, bool leader) {
  cell = std::clamp(cell, 1, l.cells);
  if (!l.line_open || !l.has_text) {
    if (l.line_open && cell <= l.line_hi) l.line.assign(cell - 1, ' ');
    else l.next_start = cell;
    return;
  }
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

void end_unit(Layout& l) {
  end_line(l);
  l.runover = l.margin + l.t->para_runover - 1;
  l.next_start = l.runover;
  l.right_indent = 0;
  l.rm_fresh = false;
}

// Keeps keep lines together after blanks blank lines.
void keep_lines(Layout& l, int keep, int blanks) {
  blanks = std::min(blanks, l.t->blank_max);
  pager_keep(l.pager, std::max(keep, blanks + 1));
  pager_blank(l.pager, blanks);
}

// Ends what was being gathered; titles and footers only end with their own
// codes.
void end_collect(Layout& l) {
  if (l.collect == COLLECT_HEADING) place_heading(l);
  else if (l.collect == COLLECT_FLUSH) place_flush(l);
  else if (l.collect == COLLECT_ALIGNED) place_aligned(l);
  l.collect = COLLECT_NONE;
}

void code(Layout& l, const BrlToken& k) {
  const std::string& n = k.text;
  auto arg = [&](size_t i, int fallback) {
    return i < k.args.size() ? parse_int(k.args[i], fallback) : fallback;
  };
  if (l.collect == COLLECT_TITLE || l.collect == COLLECT_FOOTER) {
    if (n == "tle" && l.collect == COLLECT_TITLE) pager_set_title(l.pager, l.words);
    else if (n == "rfe" && l.collect == COLLECT_FOOTER) pager_set_footer(l.pager, l.words);
    else return;  // layout inside a title is not kept
    l.words.clear();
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
  } else if (n == "l") {
    end_unit(l);
  } else if (n == "ind") {
    l.margin = std::max(1, arg(0, 1));
    l.ind_fresh = true;
    l.runover = l.margin + l.t->para_runover - 1;
    if (!l.has_text) l.next_start = l.runover;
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
    pager_page_break(l.pager);
  } else if (n == "leaf") {
    end_line(l);
    if (!k.args.empty()) pager_print_page(l.pager, k.args[0]);
  } else if (n == "tls" || n == "rfs") {
    l.collect = n == "tls" ? COLLECT_TITLE : COLLECT_FOOTER;
    l.words.clear();
  } else if (n == "ae") {
    // ends aligned or flush-right text, done above
  } else if (n == "tle" || n == "rfe") {
    // an end without its start
  } else {
    note(l, PAGLIN_MSG_UNKNOWN_CODE, 30, "line " + std::to_string(k.line) + ": {" + n + "}", n);
  }
}

}  // namespace

namespace {

// Appends the next piece of the stream to what the reader has not taken yet.
void refill(std::string& buffer, BrlReader& reader, PaglinIo& io) {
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

void flush(Pager& pager, PaglinIo& io, bool& writing) {
  if (writing && !pager.out.empty()) writing = io.write(io.ctx, pager.out.data(), pager.out.size());
  pager.out.clear();
}

// A stream held in memory and the string its BRF goes to.
struct MemoryIo {
  const char* data;
  size_t size;
  size_t pos;
  std::string* out;
};

size_t memory_read(void* ctx, char* buf, size_t cap) {
  MemoryIo& in = *static_cast<MemoryIo*>(ctx);
  size_t n = std::min(cap, in.size - in.pos);
  std::copy(in.data + in.pos, in.data + in.pos + n, buf);
  in.pos += n;
  return n;
}

bool string_write(void* ctx, const char* data, size_t size) {
  static_cast<MemoryIo*>(ctx)->out->append(data, size);
  return true;
}

}  // namespace

int paglin_format_io(const PaglinTables& tables, const PaglinSettings& settings, PaglinIo& io,
                     std::vector<PaglinNote>& notes) {
  Layout l;
  l.t = &tables;
  l.cells = settings.cells;
  l.notes = &notes;
  l.runover = l.next_start = tables.para_runover;
  pager_start(l.pager, tables, settings);
  std::string buffer;
  BrlReader reader;
  reader.more = true;
  const size_t header = std::char_traits<char>::length(BRL_STREAM_HEADER);
  while (reader.more && reader.size < header) refill(buffer, reader, io);
  if (!brl_read_header(reader)) return PAGLIN_NOT_STREAM;
  bool writing = true;
  BrlToken k;
  while (true) {
    brl_next_token(reader, k);
    if (k.kind == BRL_TOKEN_END) break;
    if (k.kind == BRL_TOKEN_MORE) {
      refill(buffer, reader, io);
      continue;
    }
    if (k.kind == BRL_TOKEN_WORD) {
      if (l.collect != COLLECT_NONE) l.words.push_back(k.text);
      else put_word(l, k.text);
    } else if (k.kind == BRL_TOKEN_CODE) {
      code(l, k);
    } else if (k.kind == BRL_TOKEN_BAD) {
      note(l, PAGLIN_MSG_BAD_BYTE, 30, "line " + std::to_string(k.line) + ": " + k.text, k.text);
    }
    // Finished pages go out as soon as a piece's worth of them is laid out.
    if (l.pager.out.size() >= io.piece) flush(l.pager, io, writing);
  }
  if (l.collect == COLLECT_TITLE || l.collect == COLLECT_FOOTER) l.words.clear();
  end_collect(l);
  end_line(l);
  pager_finish(l.pager);
  flush(l.pager, io, writing);
  return PAGLIN_OK;
}

int paglin_format(const PaglinTables& tables, const PaglinSettings& settings, const char* stream,
                  size_t size, std::string& brf, std::vector<PaglinNote>& notes) {
  brf.clear();
  MemoryIo memory{stream, size, 0, &brf};
  PaglinIo io;
  io.read = memory_read;
  io.write = string_write;
  io.ctx = &memory;
  return paglin_format_io(tables, settings, io, notes);
}
