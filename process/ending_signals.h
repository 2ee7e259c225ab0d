#pragma once

#include <signal.h>

namespace tipview {

// The signals whose default action ends the process and that a program can catch, sent
// from the keyboard or from outside: the break (SIGINT), the ending signals and the
// real-time ones. Not the faults of the program itself (SIGSEGV and the like), nor SIGXFSZ,
// which both programs ignore so that a write past the file-size limit is a failed write.
inline constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGUSR1,
                                         SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF,
                                         SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT};

// Installs `action` for the signal, keeping what was there in `previous`, unless the caller
// left the signal ignored (nohup's SIGHUP, a background job's SIGINT): that stays as it was.
// True where ours is in place. One call sets ours and tells what was there.
inline bool TakeUnlessIgnored(int signal_number, const struct sigaction& action,
                              struct sigaction& previous) {
  if (sigaction(signal_number, &action, &previous) != 0) return false;
  if (previous.sa_handler != SIG_IGN) return true;
  sigaction(signal_number, &previous, nullptr);
  return false;
}

template <typename Action>
void ForEachEndingSignal(Action action) {
  for (const int s : kEndingSignals) action(s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) action(s);
}

}  // namespace tipview
