// The converter state and the program's message reporting.
#include "wpimport/converter_state.h"

#include "common/messages.h"

converter_state cv;

void converter_reset(const wpxin_options& opt) {
  uint8_t* token = cv.token;
  uint8_t* notes = cv.note_buffer;
  auto report = cv.report;
  for (embedded_slot& slot : cv.embedded) slot.bytes.clear();
  std::array<embedded_slot, WP_MAX_SOURCES> embedded = std::move(cv.embedded);
  cv = converter_state{};
  cv.opt = opt;
  cv.cell_width = opt.cell_width > 0 ? opt.cell_width : 300;
  cv.token = token;
  cv.note_buffer = notes;
  cv.report = report;
  cv.embedded = std::move(embedded);
}

void wpxin_report(int code, int level, const char* extra) {
  if (cv.report)
    cv.report("wpxin", code, level, extra);
  else
    msg_report("wpxin", code, level, extra);
  // Only a harness's reporter comes back from a fatal level.
  if (level >= LEVEL_FATAL) cv.halted = true;
}
