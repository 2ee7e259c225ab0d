/*
 * Blocks the ending signals while a SignalsHeld lives, so that one that arrives stays pending
 * until the destructor restores the earlier mask, and a wait for a lock can give up on it through
 * Pause.
 */
#include "held_signals.h"

#include <ctime>

#include "ending_signals.h"

namespace tipview {

namespace {

sigset_t Held() {
  sigset_t set;
  sigemptyset(&set);
  ForEachEndingSignal([&](int s) { sigaddset(&set, s); });
  return set;
}

}  // namespace

SignalsHeld::SignalsHeld() {
  const sigset_t held = Held();
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

SignalsHeld::~SignalsHeld() {
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

bool SignalsHeld::Pending() const {
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  bool waiting = false;
  ForEachEndingSignal([&](int s) {
    // A signal already blocked beforehand is left out, as restoring previous_ would not deliver
    // it.
    waiting = waiting || (sigismember(&pending, s) == 1 && sigismember(&previous_, s) != 1);
  });
  return waiting;
}

LockPause SignalsHeld::Pause() const {
  // The closure keeps `this`, so it must not outlive the object.
  return [this] {
    const timespec moment{0, 10'000'000};
    nanosleep(&moment, nullptr);
    return !Pending();
  };
}

}  // namespace tipview
