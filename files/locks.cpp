/*
 * Polls for whole-file locks: each try returns at once, and LockFile repeats it between pauses
 * until it succeeds or has a reason to give up.
 */
#include "locks.h"

#include <fcntl.h>

#include <cerrno>
#include <ctime>

namespace tipview {

void SleepBetweenLockTries() {
  const auto nanoseconds = std::chrono::nanoseconds(kLockRetryPause).count();
  const timespec moment{0, static_cast<long>(nanoseconds)};
  nanosleep(&moment, nullptr);
}

int TryLockFile(int fd, bool exclusive) {
  // Zeroing also clears l_pid, which must be 0 for F_OFD_SETLK or the call fails with EINVAL.
  struct flock lock = {};
  lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;  // from 0, the whole file (l_len 0)
  return fcntl(fd, F_OFD_SETLK, &lock);
}

int LockFile(int fd, bool exclusive, const LockPause& pause, int (*try_lock)(int, bool)) {
  if (try_lock == nullptr) try_lock = TryLockFile;
  const auto give_up = std::chrono::steady_clock::now() + kLockWait;
  for (;;) {
    if (try_lock(fd, exclusive) == 0) return 0;
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) return errno;
    // Tested only after a failed try, so a lock freed during the last pause is still taken.
    if (std::chrono::steady_clock::now() >= give_up) return EWOULDBLOCK;
    if (pause) {
      if (!pause()) return EINTR;
    } else {
      SleepBetweenLockTries();
    }
  }
}

}  // namespace tipview
