// Positioned reads and writes on the file under a stream, for a caller that
// keeps its own cache of the file: one system call each, no seek, stdio's
// buffer bypassed. The caller flushes the stream before the first of them
// and does not mix them with buffered reads. A stream without a file
// descriptor (a translating text stream) is served through stdio instead.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// One piece of a gathered write.
struct host_piece {
  const void* bytes;
  size_t size;
};
constexpr int HOST_MAX_PIECES = 256;

// 0 when all count bytes were read at offset, else -1 (a short read too).
int host_read_at(FILE* stream, uint64_t offset, void* buffer, size_t count);
// Writes the pieces one after another from offset; 0 when all of them were
// written, else -1. At most HOST_MAX_PIECES pieces.
int host_write_at(FILE* stream, uint64_t offset, const host_piece* pieces, int count);
