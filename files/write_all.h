#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace tipview {

// Writes the whole of `bytes` through `write_some(data, size, offset)`, which moves some
// of them as write(2) does; the offset counts from the first byte. Returns 0 once all are
// written, the system's error number of a failed call, or ENOSPC for one that moved
// nothing. A call cut short by a signal is made again.
template <typename WriteSome>
int WriteAll(std::string_view bytes, WriteSome write_some) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write_some(bytes.data() + written, bytes.size() - written, written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    written += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace tipview
