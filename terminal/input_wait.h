#pragma once

#include <signal.h>
#include <time.h>

namespace tipview {

// Waits for input on `fd` (none watched where it is below 0), at most `timeout` (for ever
// where it is null), with `mask` as the signal mask for the wait alone, so that a signal
// that comes in the meantime ends it at once: more than 0 when there is input or the
// terminal has hung up (`hung_up` then says which, where the wait can tell), 0 when the
// time is up, -1 with errno set (EINTR: a signal).
int WaitForInput(int fd, const timespec* timeout, const sigset_t* mask, bool* hung_up);

// The two forms, each with the promise above: ppoll(2) where the system has it, and
// pselect(2), which every POSIX system has and which serves a terminal where poll does not
// (macOS); it cannot tell a hangup from input, so the read that follows tells. The first is
// the one WaitForInput takes where it is there, unless TIPVIEW_FALLBACKS asks for the
// second; tests run both.
int WaitForInputByPpoll(int fd, const timespec* timeout, const sigset_t* mask, bool* hung_up);
int WaitForInputByPselect(int fd, const timespec* timeout, const sigset_t* mask, bool* hung_up);
// Whether the ppoll form is there to be run.
bool HaveWaitByPpoll();

}  // namespace tipview
