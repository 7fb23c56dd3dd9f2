// vorten: markup from wpxin to the braille stream that paglin lays out.
// Values in order: translation table file, special-character table, input,
// output.
#include <algorithm>
#include <string>
#include <vector>

#include "braille/shared/brl_program.h"
#include "braille/vorten/louis.h"
#include "braille/vorten/vorten.h"
#include "common/messages.h"
#include "common/startup.h"
#include "platform/host_workers.h"

namespace {

constexpr const char* kProgram = "vorten";
constexpr int kMostWorkers = 16;
constexpr size_t kBytesPerWorker = 256 * 1024;

}  // namespace

int main(int argc, char** argv) {
  qelini(kProgram, "1;0", 2026, 2026, argc, argv);
  std::string btb, sct, input, output;
  brl_get_value(kProgram, VORTEN_ASK_TABLE, "KESTRA.BTB", btb);
  brl_get_value(kProgram, VORTEN_ASK_SPECIAL, "OLMIN.SCT", sct);
  brl_get_value(kProgram, VORTEN_ASK_INPUT, "..", input);
  brl_get_value(kProgram, VORTEN_ASK_OUTPUT, "..", output);

  VortenTables tables;
  TableError error;
  int rc = vorten_tables_load(btb.c_str(), sct.c_str(), tables, error);
  if (rc != TABLE_OK)
    brl_report_table_error(kProgram, rc, error, VORTEN_MSG_TABLE_MISSING, VORTEN_MSG_TABLE_BAD);
  for (const std::string* list : {&tables.grade1, &tables.grade2, &tables.computer})
    if (!louis_table_ok(*list)) msg_report(kProgram, VORTEN_MSG_LOUIS_TABLE, 200, list->c_str());

  std::string markup;
  if (!brl_read_file(input, markup)) msg_report(kProgram, VORTEN_MSG_READ, 200, input.c_str());
  std::string stream;
  std::vector<VortenNote> notes;
  // liblouis is the time of a run; long documents are cut at line ends and
  // translated by worker processes side by side.
  int workers = std::min<int>({host_cpu_count(), kMostWorkers,
                               static_cast<int>(markup.size() / kBytesPerWorker) + 1});
  vorten_convert_parallel(tables, markup.data(), markup.size(), workers, stream, notes);
  bool fatal = false;
  for (const VortenNote& n : notes) {
    if (n.level >= 100) {
      fatal = true;
      continue;  // reported last, after the stream is written
    }
    msg_report(kProgram, n.code, n.level, n.extra.c_str());
  }
  if (!brl_write_file(output, stream)) msg_report(kProgram, VORTEN_MSG_WRITE, 200, output.c_str());
  louis_release();
  for (const VortenNote& n : notes)
    if (fatal && n.level >= 100) msg_report(kProgram, n.code, n.level, n.extra.c_str());
  exit_by_level();
}
