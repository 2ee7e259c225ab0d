#pragma once

#include <chrono>
#include <functional>

namespace tipview {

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
// Its two forms. Open-file-description locks (fcntl F_OFD_SETLK, Linux): of the open file,
// like flock's, but of a kind flock(1) does not take, so that `flock tipparam tipview -s`
// never stands in the way; and flock(2), which every Unix has: of the open file too, never
// lost when the process closes another descriptor of the same file (as classic fcntl
// record locks are, which is why those are no form of it here), but of flock(1)'s kind, so
// that such a wrapper makes the viewer wait its 2 seconds and give up, and on some NFS
// clients emulated by record locks. TryLockFile takes the first where the system has it,
// unless TIPVIEW_FALLBACKS asks for the second; tests run both.
int TryLockFileByOpenFile(int fd, bool exclusive);
int TryLockFileByFlock(int fd, bool exclusive);
bool HaveOpenFileLocks();

}  // namespace tipview
