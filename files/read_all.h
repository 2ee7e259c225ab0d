#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace tipview {

// Reads `size` bytes from `fd` at `offset` into `data`, as many reads as it takes: the bytes
// read (fewer only at the end of the file), or -1 with errno set. A read cut short by a signal
// is made again. `read_at` is pread(2) or a stand-in for it.
using ReadAt = ssize_t (*)(int fd, void* bytes, std::size_t count, off_t offset);
inline ssize_t ReadAll(int fd, void* data, std::size_t size, off_t offset,
                       ReadAt read_at = ::pread) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n =
        read_at(fd, static_cast<char*>(data) + got, size - got, offset + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

}  // namespace tipview
