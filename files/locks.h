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

}  // namespace tipview
