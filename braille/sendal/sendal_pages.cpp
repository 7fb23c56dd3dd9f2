// Page range and copies.
#include "braille/sendal/sendal_pages.h"

#include <cctype>
#include <cstdlib>

#include "braille/sendal/sendal_messages.h"

namespace {

// Reads digits at text[pos]; -1 when there are none (or too many).
long read_page_number(const std::string& text, size_t& pos) {
  size_t start = pos;
  while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) ++pos;
  if (pos == start || pos - start > 6) return -1;
  return std::strtol(text.substr(start, pos - start).c_str(), nullptr, 10);
}

}  // namespace

int sendal_plan_pages(const std::string& range_text, int copies, bool interpoint, int page_count,
                      sendal_page_plan& out, sendal_fault& fault) {
  out = sendal_page_plan{};
  std::string range;
  for (char c : range_text) {
    if (c != ' ' && c != '\t') range += c;
  }
  size_t pos = 0;
  long first = read_page_number(range, pos);
  long last = first;
  bool open_end = false;
  if (first >= 0 && pos < range.size() && range[pos] == '-') {
    ++pos;
    if (pos < range.size() && range[pos] == '*') {
      ++pos;
      open_end = true;
    } else {
      last = read_page_number(range, pos);
    }
  }
  if (first < 1 || (!open_end && last < first) || pos != range.size())
    return sendal_fail(fault, SENDAL_BAD_RANGE, range_text);
  if (first > page_count)
    return sendal_fail(fault, SENDAL_RANGE_OUTSIDE,
                       range_text + " (the braille file has " + std::to_string(page_count) +
                           (page_count == 1 ? " page)" : " pages)"));
  if (open_end) last = page_count;
  if (last > page_count) {
    out.range_cut = true;
    last = page_count;
  }
  out.first = static_cast<int>(first);
  out.last = static_cast<int>(last);
  int count = out.last - out.first + 1;
  for (int copy = 0; copy < copies; ++copy) {
    if (copy > 0 && interpoint && count % 2 == 1) out.sequence.push_back(SENDAL_BLANK_PAGE);
    for (int page = out.first; page <= out.last; ++page) out.sequence.push_back(page - 1);
  }
  return 0;
}

int sendal_margin_for(const sendal_layout& layout, size_t side) {
  if (layout.interpoint && side % 2 == 1) return 0;
  return layout.margin_cells;
}
