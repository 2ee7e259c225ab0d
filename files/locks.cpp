/*
 * Locks whole files by repeated non-blocking tries, so that a wait can be ended by the pause or by
 * the deadline. The kind of lock is settled at compile time.
 */
#include "locks.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <ctime>

namespace tipview {

void SleepBetweenLockTries() {
  const auto nanoseconds = std::chrono::nanoseconds(kLockRetryPause).count();
  // 10 ms becomes 10,000,000 ns; a pause of a second or more would overflow tv_nsec's range and
  // make nanosleep fail.
  const timespec moment{0, static_cast<long>(nanoseconds)};
  nanosleep(&moment, nullptr);
}

#if defined(F_OFD_SETLK) && !defined(TIPVIEW_FALLBACKS)
#define TIPVIEW_HAVE_OFD_LOCKS 1
#endif

int TryLockFileByOpenFile(int fd, bool exclusive) {
#ifdef TIPVIEW_HAVE_OFD_LOCKS
  // Zeroing matters for l_pid too: F_OFD_SETLK refuses any other value there.
  struct flock lock = {};
  lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;  // from 0, the whole file (l_len 0)
  return fcntl(fd, F_OFD_SETLK, &lock);
#else
  return TryLockFileByFlock(fd, exclusive);
#endif
}

int TryLockFileByFlock(int fd, bool exclusive) {
  return flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
}

bool HaveOpenFileLocks() {
#ifdef TIPVIEW_HAVE_OFD_LOCKS
  return true;
#else
  return false;
#endif
}

int TryLockFile(int fd, bool exclusive) {
#ifdef TIPVIEW_HAVE_OFD_LOCKS
  return TryLockFileByOpenFile(fd, exclusive);
#else
  return TryLockFileByFlock(fd, exclusive);
#endif
}

int LockFile(int fd, bool exclusive, const LockPause& pause, int (*try_lock)(int, bool)) {
  if (try_lock == nullptr) try_lock = TryLockFile;
  // A steady clock keeps changes of the system time from stretching or cutting the wait.
  const auto give_up = std::chrono::steady_clock::now() + kLockWait;
  for (;;) {
    if (try_lock(fd, exclusive) == 0) return 0;
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) return errno;
    // Checked after a try, so a free lock is taken however late it is.
    if (std::chrono::steady_clock::now() >= give_up) return EWOULDBLOCK;
    if (pause) {
      if (!pause()) return EINTR;
    } else {
      SleepBetweenLockTries();
    }
  }
}

}  // namespace tipview
