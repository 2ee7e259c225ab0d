#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <utility>

#include "failure.h"
#include "locks.h"

namespace tipview {

// An open data file. Closing is explicit so that its result can be tested; a file still
// open when its handle goes away (a run that has stopped) is closed quietly.
class DataFile {
 public:
  enum class Access { kRead, kReadWrite };

  DataFile() = default;
  explicit DataFile(int fd) : fd_(fd) {}
  DataFile(DataFile&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)), where_(std::move(other.where_)) {}
  DataFile& operator=(DataFile&&) = delete;
  ~DataFile();

  // Opens `name` in `directory` (found without regard to case) as a regular file, setting
  // `found` to the name it has there. The failure's number is 2 when missing, 5 for anything
  // but a regular file, for a link of someone else's or, with write access, for a file with
  // no write permission bits, whoever runs it; its errno is 0 where the refusal is the
  // program's own (no such name, a non-regular file). Its words name the file and its
  // directory, with `if_missing` (what to do) where there is none. Never blocks on a FIFO
  // or a device.
  static Failure Open(const std::string& directory, std::string_view name, Access access,
                      DataFile& file, std::string* found = nullptr,
                      std::string_view if_missing = {});

  // Opens the file at `path`, its links resolved already, as Open does once it has found
  // the name (no look at the mode bits): the error number, 5 for anything but a regular
  // file, with `system_error` the failed call's errno (0 where the refusal is the
  // program's own); `info` is what stands there, and the open file's once open. `where` is
  // the file as its messages name it.
  static int OpenResolved(const std::string& path, const std::string& where, Access access,
                          DataFile& file, int& system_error, struct stat& info);

  int fd() const { return fd_; }
  // Takes a lock on the whole file, waiting as LockFile does (`try_lock` as there): shared
  // for a reader, so that no rewrite in place is read half done, or exclusive. A file
  // system that takes no locks is no failure: the file is used without one (`unlocked()`).
  Failure Lock(bool exclusive, const LockPause& pause = {}, int (*try_lock)(int, bool) = nullptr);
  bool unlocked() const { return unlocked_; }
  Failure Close();

 private:
  // Open's steps: the error number, `system_error` set where a call failed.
  static int OpenRegular(const std::string& directory, std::string_view name, Access access,
                         DataFile& file, std::string& found, int& system_error);

  int fd_ = -1;
  std::string where_;  // the file as a person finds it: "tipparam in /home/user"
  bool unlocked_ = false;
};

}  // namespace tipview
