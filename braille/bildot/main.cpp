// bildot: rewrites the embosser table for the embosser's sheet. Values, in
// order: table to read, table to write, lines, "+"/"-" fill sheets, cells,
// "+"/"-" the embosser breaks full lines.
#include <string>

#include "braille/bildot/bildot_messages.h"
#include "braille/bildot/bildot_table.h"
#include "common/messages.h"
#include "common/params.h"
#include "common/startup.h"
#include "platform/host_output.h"

namespace {

constexpr int VALUE_SIZE = 256;

std::string ask(int code, const char* shown) {
  char answer[VALUE_SIZE] = {0};
  cget(BILDOT_NAME, code, shown, VALUE_SIZE, answer);
  return answer;
}

}  // namespace

int main(int argc, char** argv) {
  qelini(BILDOT_NAME, BILDOT_VERSION, 1991, 1991, argc, argv);
  host_output_guard_signals();
  std::string input = ask(BILDOT_ASK_INPUT, "[VANTO.OCT]");
  if (input.empty()) input = "VANTO.OCT";
  std::string output = ask(BILDOT_ASK_OUTPUT, "");
  bildot_values values;
  values.lines = cint(BILDOT_NAME, BILDOT_ASK_LINES, 3, 200, 26);
  values.fill_pages = ctval(BILDOT_NAME, BILDOT_ASK_FILL, 0) == 1;
  values.cells = cint(BILDOT_NAME, BILDOT_ASK_CELLS, 1, 200, 42);
  values.wrap_full = ctval(BILDOT_NAME, BILDOT_ASK_WRAP, 0) == 1;
  bildot_fault fault;
  std::string written;
  if (bildot_run(input, output, values, fault, &written) != 0) {
    msg_report(BILDOT_NAME, fault.code, LEVEL_ERROR, fault.extra.c_str());
  } else {
    std::string done = written + " (" + std::to_string(values.lines) + " lines of " +
                       std::to_string(values.cells) + " cells)";
    msg_report(BILDOT_NAME, BILDOT_DONE, LEVEL_NOTICE, done.c_str());
  }
  exit_by_level();
}
