// paglin: the braille stream of vorten laid out in lines and pages as a BRF
// file. Values in order: DORIC.FCT, LUMEN.HCT, FARLO.SCT, input, PALIS.OCT,
// output, paginate (+/-), lines per page, cells per line, numbering flags,
// first braille page number, braille number corner on even and odd pages,
// print number corner on even and odd pages, first print page number,
// numbering flags again.
#include <string>
#include <vector>

#include "braille/paglin/paglin.h"
#include "braille/shared/brl_program.h"
#include "common/messages.h"
#include "common/params.h"
#include "common/startup.h"

namespace {

constexpr const char* kProgram = "paglin";

}  // namespace

int main(int argc, char** argv) {
  qelini(kProgram, "1;0", 2026, 2026, argc, argv);
  std::string fct, hct, sct, input, oct, output;
  brl_get_value(kProgram, PAGLIN_ASK_FORMAT, "DORIC.FCT", fct);
  brl_get_value(kProgram, PAGLIN_ASK_HEADING, "LUMEN.HCT", hct);
  brl_get_value(kProgram, PAGLIN_ASK_SPECIAL, "FARLO.SCT", sct);
  brl_get_value(kProgram, PAGLIN_ASK_INPUT, "..", input);
  brl_get_value(kProgram, PAGLIN_ASK_OUTPUT_CODE, "PALIS.OCT", oct);
  brl_get_value(kProgram, PAGLIN_ASK_OUTPUT, "..", output);
  PaglinSettings s;
  s.paginate = ctval(kProgram, PAGLIN_ASK_PAGINATE, 1) != 0;
  s.lines = cint(kProgram, PAGLIN_ASK_LINES, 3, 200, 25);
  s.cells = cint(kProgram, PAGLIN_ASK_CELLS, 1, 200, 40);
  // The flags come twice: the first copy governs the braille page numbers
  // (bit 0), the copy after the print-number values the print numbers (bit 1).
  int flags_1 = cint(kProgram, PAGLIN_ASK_FLAGS_1, 0, 3, 3);
  s.start_braille = cint(kProgram, PAGLIN_ASK_START_1, 1, 999, 1);
  s.pos_braille_even = cint(kProgram, PAGLIN_ASK_POS_B1, 0, 4, NUM_TOP_RIGHT);
  s.pos_braille_odd = cint(kProgram, PAGLIN_ASK_POS_A1, 0, 4, NUM_TOP_RIGHT);
  s.pos_print_even = cint(kProgram, PAGLIN_ASK_POS_B2, 0, 4, NUM_NONE);
  s.pos_print_odd = cint(kProgram, PAGLIN_ASK_POS_A2, 0, 4, NUM_NONE);
  s.start_print = cint(kProgram, PAGLIN_ASK_START_2, 1, 999, 1);
  int flags_2 = cint(kProgram, PAGLIN_ASK_FLAGS_2, 0, 3, flags_1);
  s.braille_numbers = (flags_1 & 1) != 0;
  s.print_numbers = (flags_2 & 2) != 0;

  PaglinTables tables;
  TableError error;
  int rc = paglin_tables_load(fct.c_str(), hct.c_str(), sct.c_str(), oct.c_str(), tables, error);
  if (rc != TABLE_OK)
    brl_report_table_error(kProgram, rc, error, PAGLIN_MSG_TABLE_MISSING, PAGLIN_MSG_TABLE_BAD);

  std::string stream;
  if (!brl_read_file(input, stream)) msg_report(kProgram, PAGLIN_MSG_READ, 200, input.c_str());
  std::string brf;
  std::vector<PaglinNote> notes;
  if (paglin_format(tables, s, stream.data(), stream.size(), brf, notes) != PAGLIN_OK)
    msg_report(kProgram, PAGLIN_MSG_NOT_STREAM, 200, input.c_str());
  for (const PaglinNote& n : notes) msg_report(kProgram, n.code, n.level, n.extra.c_str());
  if (!brl_write_file(output, brf)) msg_report(kProgram, PAGLIN_MSG_WRITE, 200, output.c_str());
  exit_by_level();
}
