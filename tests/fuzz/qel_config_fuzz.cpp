// Feeds arbitrary bytes to the library as its configuration file and as its
// message file, through the text streams: nothing may crash or overflow.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/messages.h"
#include "common/params.h"
#include "common/qel_state.h"
#include "common/startup.h"
#include "platform/host_files.h"

namespace {

std::string scratch() {
  static std::string dir;
  if (dir.empty()) {
    char name[] = "/tmp/qelfuzzXXXXXX";
    dir = std::string(::mkdtemp(name)) + "/";
    host_redirect_messages("/dev/null");
  }
  return dir;
}

void write_file(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string dir = scratch();
  write_file(dir + "QLPRLS.QLR", data, size);
  write_file(dir + "QEL.ERM", data, size);
  write_file(dir + "fz.ERM", data, size);

  msg_reset();
  prm_table_create(0);
  qel = qel_initial();
  std::strcpy(qel.program_name, "fz");
  std::memset(qel.search_path, 0, sizeof qel.search_path);
  std::memcpy(qel.search_path, dir.c_str(), dir.size());
  qel.run_mode = RUN_INTERACTIVE;
  qel.message_switch = 1;

  read_config_file();
  prmboo("xkbd", 0, 1);
  prmval("clkrat", "low\0high\0", 3);
  for (int code : {-5, -4, 1, 7, -20001}) msg_report("fz", code, 40, "extra text");
  msg_report("qelini", -5, 0, nullptr);
  msg_close();
  return 0;
}
