// pread and pwritev on the stream's descriptor; both retry after a signal
// and go on after a partial transfer, so only a real failure is reported.
#include "platform/host_file_blocks.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

namespace {

int stdio_read_at(FILE* stream, uint64_t offset, void* buffer, size_t count) {
  if (std::fseek(stream, long(offset), SEEK_SET) != 0) return -1;
  return std::fread(buffer, 1, count, stream) == count ? 0 : -1;
}

int stdio_write_at(FILE* stream, uint64_t offset, const host_piece* pieces, int count) {
  if (std::fseek(stream, long(offset), SEEK_SET) != 0) return -1;
  for (int i = 0; i < count; i++)
    if (std::fwrite(pieces[i].bytes, 1, pieces[i].size, stream) != pieces[i].size) return -1;
  return 0;
}

}  // namespace

int host_read_at(FILE* stream, uint64_t offset, void* buffer, size_t count) {
  int fd = ::fileno(stream);
  if (fd < 0) return stdio_read_at(stream, offset, buffer, count);
  auto* at = static_cast<char*>(buffer);
  while (count > 0) {
    ssize_t n = ::pread(fd, at, count, off_t(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    at += n;
    offset += uint64_t(n);
    count -= size_t(n);
  }
  return 0;
}

int host_write_at(FILE* stream, uint64_t offset, const host_piece* pieces, int count) {
  if (count < 0 || count > HOST_MAX_PIECES) return -1;
  int fd = ::fileno(stream);
  if (fd < 0) return stdio_write_at(stream, offset, pieces, count);
  iovec vector[HOST_MAX_PIECES];
  int left = 0;
  for (int i = 0; i < count; i++)
    if (pieces[i].size > 0) vector[left++] = {const_cast<void*>(pieces[i].bytes), pieces[i].size};
  iovec* next = vector;
  while (left > 0) {
    ssize_t n = ::pwritev(fd, next, left, off_t(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    offset += uint64_t(n);
    // Drop what went out; a piece written in part goes on from where it stopped.
    size_t done = size_t(n);
    while (left > 0 && done >= next->iov_len) {
      done -= next->iov_len;
      next++;
      left--;
    }
    if (left > 0) {
      next->iov_base = static_cast<char*>(next->iov_base) + done;
      next->iov_len -= done;
    }
  }
  return 0;
}
