#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tipview {

// The error number of a failed file-system call, from its errno.
int ErrorNumberFor(int errno_value);

// `name` in `directory`; the name alone for the current directory (empty or ".").
std::string JoinPath(const std::string& directory, std::string_view name);
// A directory as a person reads it: the current one by its full path.
std::string DisplayDirectory(const std::string& directory);
// A file as a person reads it: "tips.ran in /home/user".
std::string NameInDirectory(std::string_view name, const std::string& directory);
// Where the data files are: TIPVIEW_DIR when it is set and not empty, else the current
// directory (empty).
std::string DataDirectory();
// The directory part of a path: "." for a plain name.
std::string DirectoryOf(const std::string& path);

// The entry of `directory` that `name` denotes, letter case aside: the exact name when it
// exists, else the first case-insensitive match in name order, else nothing.
std::optional<std::string> FindFileName(const std::string& directory, std::string_view name);

// Follows the symbolic links that lead from `path` to a file, each only when it belongs to
// the running user or to root, so that nobody can point the program at a file of another
// user's choosing. Returns 0 and the path reached (which need not exist), or the error
// number: 5 for a link of someone else's.
int ResolveLinks(const std::string& path, std::string& resolved);

// Why a data file could not be opened, in plain words, for the error number and the errno
// Open gave: which file, in which directory, and `what_to_do` when it is missing.
std::string OpenFailure(int error, int errno_value, std::string_view name,
                        const std::string& directory, std::string_view what_to_do);

// Between two tries at a lock held by someone else: waits a moment (kLockRetryPause) and says
// whether to go on waiting; false gives up (a signal asks the run to end). Empty: a plain
// sleep of that moment.
using LockPause = std::function<bool()>;
inline constexpr std::chrono::milliseconds kLockRetryPause{10};
// Sleeps for kLockRetryPause.
void SleepBetweenLockTries();
// How long a lock is waited for before the run gives up on it.
inline constexpr std::chrono::milliseconds kLockWait{2000};

// Takes a lock on the whole of the open file `fd`: shared for a reader, exclusive for a
// rewrite in place. The locks belong to the open file itself (not to the process), and are
// of a kind the flock(2) of a wrapper such as `flock tipparam tipview -s` does not meet, so
// such a wrapper never stands in the way. Waits at most kLockWait. Returns 0, EWOULDBLOCK
// when the wait ran out, EINTR when the pause gave up, or the error of the call.
int LockFile(int fd, bool exclusive, const LockPause& pause = {},
             int (*try_lock)(int fd, bool exclusive) = nullptr);
// One try at that lock: 0, or -1 with errno set.
int TryLockFile(int fd, bool exclusive);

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
