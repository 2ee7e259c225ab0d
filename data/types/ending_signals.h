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

template <typename Action>
void ForEachEndingSignal(Action action) {
  for (const int s : kEndingSignals) action(s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) action(s);
}

}  // namespace tipview
