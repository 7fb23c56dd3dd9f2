// The variable tail of a print request: its length depends on the printer
// type and on the ink text switch, so the layout values are found from the end.
#include "braille/sendal/sendal_request.h"

#include <cstdlib>

#include "braille/sendal/sendal_messages.h"

namespace {

bool small_number(const std::string& text, int highest, int& out) {
  if (text.size() != 1 || text[0] < '0' || text[0] - '0' > highest) return false;
  out = text[0] - '0';
  return true;
}

}  // namespace

int sendal_split_print_tail(const std::vector<std::string>& values, sendal_request& request,
                            sendal_fault& fault) {
  request.print_options = values;
  request.layout = sendal_layout{};
  if (values.size() < 3) return 0;
  size_t base = values.size() - 3;
  request.print_options.resize(base);
  int sides = 0;
  if (!small_number(values[base], 3, request.layout.top_lines))
    return sendal_fail(fault, SENDAL_BAD_LAYOUT, "top lines \"" + values[base] + "\"");
  if (!small_number(values[base + 1], 1, sides))
    return sendal_fail(fault, SENDAL_BAD_LAYOUT, "two sides \"" + values[base + 1] + "\"");
  if (!small_number(values[base + 2], 6, request.layout.margin_cells))
    return sendal_fail(fault, SENDAL_BAD_LAYOUT, "margin cells \"" + values[base + 2] + "\"");
  request.layout.interpoint = sides == 1;
  return 0;
}
