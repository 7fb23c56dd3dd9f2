// TRVWP.SET through the front end's own loading and saving. The first byte
// says where the file lies (the temp directory, the search path, the
// current directory, or nowhere), the rest is the file, of any length. After
// the load every field is in its range and every job vector and device
// string builds without reading outside a table; a whole record is saved
// back byte for byte and loads again unchanged, while a file that is not a
// whole record is never written over.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/helpers.h"
#include "common/qel_state.h"
#include "frontend/jobs/devices.h"
#include "frontend/jobs/job_messages.h"
#include "frontend/jobs/job_steps.h"
#include "frontend/jobs/settings.h"

namespace {

enum place { IN_TEMP, ON_SEARCH_PATH, IN_CURRENT, NOWHERE, PLACES };

struct folders {
  std::string temp, search, current;
};

folders make_folders() {
  char name[] = "/tmp/setfuzzXXXXXX";
  if (::mkdtemp(name) == nullptr) std::abort();
  folders f{std::string(name) + "/temp/", std::string(name) + "/search/", std::string(name) + "/work/"};
  for (const std::string* d : {&f.temp, &f.search, &f.current})
    if (::mkdir(d->c_str(), 0700) != 0) std::abort();
  if (::chdir(f.current.c_str()) != 0) std::abort();
  return f;
}

void check(bool ok) {
  if (!ok) std::abort();
}

std::string read_file(const std::string& path) {
  std::string bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  for (int c; (c = std::fgetc(f)) != EOF;) bytes += char(c);
  std::fclose(f);
  return bytes;
}

void write_file(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  check(f != nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::string image(const job_settings& record) {
  uint8_t bytes[SETTINGS_BYTES];
  settings_encode(record, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), SETTINGS_BYTES);
}

bool has_notice(const settings_load& loaded, int message) {
  for (const job_outcome& n : loaded.notices)
    if (n.message == message) return true;
  return false;
}

// The record as loaded must drive every step without a fault.
void check_record(job_settings record) {
  check(settings_repair(&record) == 0);
  for (const device_desc* port : {&record.emb_port, &record.prn_port}) {
    char device[DEVICE_STRING_MAX + 1];
    int made = device_string(*port, device);
    check(made == DEVICE_OK || made == DEVICE_TEXT_TOO_LONG);
    check(strlen(device) <= DEVICE_STRING_MAX);
    for (int print : {0, 1}) sendal_vector(record, "B.BRF", device, print);
  }
  wpxin_vector(record, "D.WP", "O.TXT");
  paglin_vector(record, "I", "O");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const folders dirs = make_folders();
  if (size == 0) return 0;
  const place where = place(data[0] % PLACES);
  const std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (const std::string* d : {&dirs.temp, &dirs.search, &dirs.current})
    std::remove((*d + SETTINGS_FILE_NAME).c_str());
  memset(qel.search_path, 0, sizeof qel.search_path);
  copy_bounded(qel.search_path, dirs.search.c_str(), sizeof qel.search_path);
  copy_bounded(qel.temp_dir, dirs.temp.c_str(), sizeof qel.temp_dir);
  const std::string folder = where == IN_TEMP          ? dirs.temp
                             : where == ON_SEARCH_PATH ? dirs.search
                                                       : dirs.current;
  const std::string path = folder + SETTINGS_FILE_NAME;
  if (where != NOWHERE) write_file(path, file);

  settings = job_settings{};  // as at program start
  settings_load loaded = load_settings();
  check(!loaded.fatal && loaded.error.message == 0);
  check_record(settings);
  const std::string used = settings_file_path();
  // A file the load did not take (one the search order passes over) is left
  // alone, and a new one is made in the temp directory.
  const bool found = where != NOWHERE && used == path;
  const bool whole = found && file.size() == size_t(SETTINGS_BYTES);
  check(found || used == dirs.temp + SETTINGS_FILE_NAME);
  check(has_notice(loaded, MSG_SETTINGS_NOT_A_RECORD) == (found && !whole));
  check(has_notice(loaded, MSG_SETTINGS_CREATED) == !found);

  const job_settings was = settings;
  job_outcome saved = save_settings();
  if (found && !whole) {
    check(saved.result == JOB_FAILED && saved.message == MSG_SETTINGS_NOT_SAVED);
    check(read_file(path) == file);
    return 0;
  }
  check(saved.result == 0 && saved.message == 0);
  check(read_file(used) == image(was));
  if (where != NOWHERE && !found) check(read_file(path) == file);

  settings = job_settings{};
  settings_load again = load_settings();
  check(!again.fatal && again.error.message == 0 && again.notices.empty());
  check(image(settings) == image(was));
  return 0;
}
