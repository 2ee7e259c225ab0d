#pragma once

#include <signal.h>

namespace tipview {

// The signals whose default action ends the process and that a program can catch, sent
// from the keyboard or from outside: the break (SIGINT), the ending signals and the
// real-time ones, as this system defines them. Not the faults of the program itself
// (SIGSEGV and the like), nor SIGXFSZ, which both programs ignore so that a write past the
// file-size limit is a failed write.
inline constexpr int kEndingSignals[] = {
    SIGINT,    SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2,
    SIGALRM,   SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU,
#if defined(__linux__)
    SIGIO,  // Linux ends the process on it; the BSDs and macOS discard it
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

template <typename Action>
void ForEachEndingSignal(Action action) {
  for (const int s : kEndingSignals) action(s);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) action(s);  // Linux 34-64, FreeBSD 65-126
#endif
}

// One more than the highest signal number the system defines: the size of a table by signal.
#if defined(SIGRTMAX)
inline constexpr int kSignalSlots = (NSIG > 128 ? NSIG : 128) + 1;  // SIGRTMAX may be a call
#else
inline constexpr int kSignalSlots = NSIG + 1;
#endif

// Every signal's disposition as the program found it, where the program has put one of its
// own in place: one table for the whole process, which both programs take their signals
// through and a crash handler reads to hand the crash on to what was there before.
class SignalDispositions {
 public:
  // Puts `action` in place for `signal_number`, keeping what was there. One the caller left
  // ignored (nohup's SIGHUP, a background job's SIGINT) stays ignored, unless
  // `even_if_ignored`. True where ours is in place.
  static bool Take(int signal_number, const struct sigaction& action, bool even_if_ignored = false);
  // Whether ours is in place for the signal.
  static bool Taken(int signal_number);
  // What was in place before ours: safe to read in a signal handler.
  static const struct sigaction& Found(int signal_number);
  // Puts back what was found, for one signal (while ours stays on record, so that Take can put
  // it in place again), or for every one taken, for good.
  static void PutBackFound(int signal_number);
  static void PutBackAll();
  // Sets what a signal does for the whole life of the process, whatever the caller left in
  // place: nothing is kept to put back. Both programs ignore SIGXFSZ, so that a write past
  // the file-size limit is a failed write, reported, not a kill; tiplib takes SIGPIPE's
  // default, so that output into a pipe closed early (tiplib list LIB | head) ends it quietly.
  static void SetForTheProcess(int signal_number, void (*handler)(int));

  // The signal's default action while this lives, and what was in place again after: a
  // stop that is to act as the stop key does without us.
  class DefaultMeanwhile {
   public:
    explicit DefaultMeanwhile(int signal_number);
    ~DefaultMeanwhile();
    DefaultMeanwhile(const DefaultMeanwhile&) = delete;
    DefaultMeanwhile& operator=(const DefaultMeanwhile&) = delete;

   private:
    int signal_number_;
    struct sigaction before_ = {};
  };
};

}  // namespace tipview
