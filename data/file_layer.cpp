#include "file_layer.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "stop_with_error.h"

namespace tipview {

int ErrorNumberFor(int errno_value) {
  switch (errno_value) {
    case ENOENT:
      return error_number::kFileNotFound;
    case ENOTDIR:
      return error_number::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return error_number::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
      return error_number::kAccessDenied;
    case ENOSPC:
    case EDQUOT:
      return error_number::kDiskFull;
    default:
      return errno_value;
  }
}

std::optional<std::string> FindFileName(std::string_view name) {
  const std::string wanted(name);
  struct stat info;
  if (lstat(wanted.c_str(), &info) == 0) return wanted;
  DIR* directory = opendir(".");
  if (directory == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = readdir(directory)) {
    if (strcasecmp(entry->d_name, wanted.c_str()) != 0) continue;
    if (!found || *found > entry->d_name) found = entry->d_name;
  }
  closedir(directory);
  return found;
}

DataFile::~DataFile() {
  if (fd_ >= 0) ::close(fd_);
}

int DataFile::Close() {
  const int fd = std::exchange(fd_, -1);
  if (fd >= 0 && ::close(fd) != 0) return ErrorNumberFor(errno);
  return 0;
}

int DataFile::Open(std::string_view name, Access access, DataFile& file) {
  const std::optional<std::string> found = FindFileName(name);
  if (!found) return error_number::kFileNotFound;
  struct stat info;
  if (stat(found->c_str(), &info) != 0) return ErrorNumberFor(errno);
  if (!S_ISREG(info.st_mode)) return error_number::kAccessDenied;
  // Marked read-only is a matter of the mode bits, so that root is refused as well.
  if (access == Access::kReadWrite && (info.st_mode & 0222) == 0)
    return error_number::kAccessDenied;
  // O_NONBLOCK: should the name have become a FIFO since the stat, the open still returns.
  const int mode = access == Access::kReadWrite ? O_RDWR : O_RDONLY;
  const int fd = ::open(found->c_str(), mode | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return ErrorNumberFor(errno);
  DataFile opened(fd);
  if (fstat(fd, &info) != 0) return ErrorNumberFor(errno);
  if (!S_ISREG(info.st_mode)) return error_number::kAccessDenied;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file.fd_ = std::exchange(opened.fd_, -1);
  return 0;
}

}  // namespace tipview
