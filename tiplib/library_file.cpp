#include "library_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tip_types.h"

namespace tipview {

std::string EncodeTipRecord(const SourceTip& tip) {
  std::string record(kTipRecordBytes, '\0');
  for (std::size_t i = 0; i < tip.size() && i < kTipLineCount; ++i) {
    const std::size_t length = std::min(tip[i].size(), kTipLineCapacity);
    record[i * kStoredLineBytes] = static_cast<char>(length);
    record.replace(i * kStoredLineBytes + 1, length, tip[i], 0, length);
  }
  return record;
}

std::string ReadWholeFile(const std::string& path, std::string& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = std::strerror(errno);
    return {};
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "not a regular file";
    close(fd);
    return {};
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      break;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return bytes;
}

}  // namespace tipview
