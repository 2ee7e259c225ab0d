#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>

namespace tipview::signals {

// Takes the signals over for a run on the terminal. Those the run acts on (the break
// request, every signal whose default ends the process, the stop key, continue and resize)
// are only recorded, and kept blocked outside the waits, so that each arrives where the
// loop can act on it: a wait opens them (WaitMask). A crash (a fault in the program itself)
// puts the terminal back with async-signal-safe calls and ends as that signal. Signals the
// caller left ignored stay ignored.
void InstallHandlers();
// Puts back every disposition and the signal mask as InstallHandlers found them.
void RemoveHandlers();
// Ends the process as the signal would have ended it without us: its default action, now.
void EndAs(int signal_number);
// The mask for a wait: the one the program had before InstallHandlers.
const sigset_t* WaitMask();

// Takes a recorded break request (SIGINT).
bool TakeBreakRequest();
bool BreakRequestPending();
// Records a break request that arrived as a key rather than as a signal.
void RecordBreakRequest();
// Takes the record that the stop key (Ctrl-Z) was pressed, or SIGTSTP sent.
bool TakeStopRequest();
// Takes the record that the process was continued after a stop.
bool TakeContinued();
// Takes the record that the terminal changed its size.
bool TakeResized();
// The first recorded signal that ends the process, or 0.
int PendingTermination();

// The stops for a background job's use of the terminal (SIGTTOU, SIGTTIN): held off while
// the terminal is handed back or taken again, so that no step of either is cut off half-way
// when the shell has already taken the terminal back.
sigset_t TerminalStops();

// Whether the terminal on `terminal_fd` is our controlling one with us in its foreground.
bool InForeground(int terminal_fd);
// Whether we are a background job of the terminal on `terminal_fd`, our controlling one,
// which a change of its modes would stop (SIGTTOU neither ignored nor blocked).
bool InBackground(int terminal_fd);
// Whether another process group is in the foreground of the terminal on `terminal_fd`, our
// controlling one, whatever the terminal lets us do from the background.
bool AnotherInForeground(int terminal_fd);

// Stops the whole job (the process group) as the stop key does without us, and returns once
// it is continued in the foreground of the terminal on `terminal_fd`; continued in the
// background, it stops again until then, with no busy wait. The caller hands the terminal
// back first, with TerminalStops() blocked, and takes it again after. While stopped, every
// ending signal takes the action it had before InstallHandlers, as on any stopped program.
// False where nothing will ever continue the job (its shell has gone, so the kernel drops
// the stop) or the terminal is no longer ours: the run is to end as after a hangup.
bool StopJob(int terminal_fd);
// The waiting part of StopJob alone: stopped as a job that wants the terminal until it is
// in the foreground, for a job continued in the background after a stop from outside, or
// started there.
bool WaitForForeground(int terminal_fd);

// What a crash handler does to put the terminal back: `bytes` written to `out_fd`, and
// `modes` set on `modes_fd`.
void SetCrashRestore(int out_fd, std::string_view bytes, int modes_fd, const termios& modes);
void ClearCrashRestore();

// Takes a SIGCONT that waits, blocked; true where there was one. Two forms, each with that
// promise: sigtimedwait(2) with no wait where the system has it (Linux), and sigpending(2)
// then sigwait(2), which every POSIX system has; the first unless TIPVIEW_FALLBACKS asks for
// the second. Tests run both.
bool TakePendingContinueByTimedWait();
bool TakePendingContinueByPending();

}  // namespace tipview::signals
