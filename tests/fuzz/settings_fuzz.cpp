// Any 222 bytes as a settings file: the repaired record must build every
// job vector and device string without reading outside a table.
#include <cstdint>
#include <cstring>

#include "frontend/jobs/devices.h"
#include "frontend/jobs/job_steps.h"
#include "frontend/jobs/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t bytes[SETTINGS_BYTES] = {};
  memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  job_settings record{};
  settings_decode(bytes, &record);
  settings_repair(&record);
  if (settings_repair(&record) != 0) __builtin_trap();   // repair is complete in one pass
  for (const device_desc* port : {&record.emb_port, &record.prn_port}) {
    char device[DEVICE_STRING_MAX + 1];
    int made = device_string(*port, device);
    if (made != DEVICE_OK && made != DEVICE_TEXT_TOO_LONG) __builtin_trap();
    if (strlen(device) > DEVICE_STRING_MAX) __builtin_trap();
    for (int print : {0, 1}) sendal_vector(record, "B.BRF", device, print);
  }
  wpxin_vector(record, "D.WP", "O.TXT");
  paglin_vector(record, "I", "O");
  return 0;
}
