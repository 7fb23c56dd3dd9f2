// trvwp as the tests run it: the same hooks, and on the way out the
// pictures taken at each Snap of the key script, every error box and the
// tones go to the file TRVPROBE names, so a test sees the run's middle
// as well as its end.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/shell/shell_state.h"
#include "frontend/toolkit/ui_screen.h"
#include "frontend/toolkit/ui_text.h"

namespace {

void write_probe() {
  const char* path = std::getenv("TRVPROBE");
  if (!path || !*path) return;
  FILE* f = std::fopen(path, "w");
  if (!f) return;
  for (const std::string& snap : ui_headless_snapshots()) std::fprintf(f, "@snap\n%s", snap.c_str());
  for (int i = 0; i < ui_error_count(); ++i) std::fprintf(f, "@error\n%s\n", ui_error_text(i));
  std::fprintf(f, "@tones\n");
  for (int divisor : ui_headless_tones()) std::fprintf(f, "%d\n", divisor);
  std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
  std::atexit(write_probe);
  ui_main(argc, argv, shell_hooks());
}
