#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "locks.h"

namespace tipview {

// Why a data file could not be opened, in plain words, for the error number and the errno
// Open gave: which file, in which directory, and `what_to_do` when it is missing.
std::string OpenFailure(int error, int errno_value, std::string_view name,
                        const std::string& directory, std::string_view what_to_do);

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

  // Opens `name` in `directory` (found without regard to case) as a regular file, setting
  // `found` to the name it has there. Returns the error number on failure: 2 when missing,
  // 5 for anything but a regular file, for a link of someone else's or, with write access,
  // for a file with no write permission bits, whoever runs it. Never blocks on a FIFO or
  // a device. `errno_value`, where given, is set to the errno of the call that failed, or 0
  // where the refusal is the program's own (no such name, a non-regular file).
  static int Open(const std::string& directory, std::string_view name, Access access,
                  DataFile& file, std::string* found = nullptr, int* errno_value = nullptr);

  int fd() const { return fd_; }
  // Takes a shared lock, so that no rewrite in place is read half done; as LockFile.
  int LockShared(const LockPause& pause = {}) { return LockFile(fd_, false, pause); }
  // Returns 0 or the errno of the close.
  int Close();

 private:
  int fd_ = -1;
};

}  // namespace tipview
