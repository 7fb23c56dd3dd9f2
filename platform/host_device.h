// Output devices on the host: files and device nodes (serial and parallel
// ports, USB embossers), and the print spooler. Writes wait for a busy device
// but give up when it has accepted nothing for the timeout, so a job never
// hangs for ever.
#pragma once
#include <cstddef>

#include "platform/host_serial.h"

constexpr int HOST_DEVICE_OK = 0;
constexpr int HOST_DEVICE_OPEN_FAILED = 1;   // errno in error_number
constexpr int HOST_DEVICE_SETUP_FAILED = 2;  // termios refused; errno in error_number
constexpr int HOST_DEVICE_WRITE_FAILED = 3;  // errno in error_number
constexpr int HOST_DEVICE_TIMEOUT = 4;       // nothing accepted for timeout_ms
constexpr int HOST_DEVICE_SPOOL_FAILED = 5;  // the spooler could not run or failed; see spool_status

struct host_device {
  int fd = -1;
  int spool_pid = -1;       // the spooler child when printing through a queue
  bool is_terminal = false;
  int timeout_ms = 120000;  // longest wait without progress
  int error_number = 0;
  int spool_status = 0;     // exit status of the spooler; 127 when it could not start
};

// A file or a device node, opened for writing. create: a missing name
// becomes a new file and an existing file is emptied; without it only an
// existing file or device opens (a missing port must not turn into a file).
int host_device_open(const char* path, bool create, host_device& device);
// A serial port: opened, then set up with termios.
int host_device_open_serial(const char* path, const host_serial_setup& setup,
                            host_device& device);
// The spooler: "lp -d QUEUE [-o raw]" reading the job on its standard input.
// queue must already be a checked queue name.
int host_device_open_spool(const char* queue, bool raw, host_device& device);

// Writes all bytes, waiting while the device is busy.
int host_device_write(host_device& device, const char* bytes, size_t count);
// Waits until a terminal has sent its bytes (same timeout), closes, and for
// the spooler waits for its end. Safe to call on a closed device.
int host_device_close(host_device& device);
// After a failed write: drops what a terminal still holds (so close does not
// wait for a stuck port) and closes; a spooler is still waited for.
void host_device_abort(host_device& device);
