#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tipview {

// The error number of a failed file-system call, from its errno.
int ErrorNumberFor(int errno_value);

// The name in the current directory that `name` denotes, letter case aside: the exact name
// when it exists, else the first case-insensitive match in name order, else nothing.
std::optional<std::string> FindFileName(std::string_view name);

// An open data file. Closing is explicit so that its result can be tested; a file still
// open when its handle goes away (a run that has stopped) is closed quietly.
class DataFile {
 public:
  enum class Access { kRead, kReadWrite };

  DataFile() = default;
  explicit DataFile(int fd) : fd_(fd) {}
  DataFile(DataFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  DataFile& operator=(DataFile&&) = delete;
  ~DataFile();

  // Opens `name` (found without regard to case) as a regular file. Returns the error number
  // on failure: 2 when missing, 5 for anything but a regular file or, with write access, a
  // file with no write permission bits, whoever runs it. Never blocks on a FIFO or device.
  static int Open(std::string_view name, Access access, DataFile& file);

  int fd() const { return fd_; }
  // Returns 0 or the error number.
  int Close();

 private:
  int fd_ = -1;
};

}  // namespace tipview
