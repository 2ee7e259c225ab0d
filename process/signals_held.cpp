/*
 * Blocks the ending signals through blocked_ and polls for those that arrived meanwhile, so that a
 * lock wait can stop early.
 */
#include "signals_held.h"

#include <ctime>

#include "locks.h"
#include "signal_dispositions.h"

namespace tipview {

namespace {

sigset_t Held() {
  sigset_t set;
  sigemptyset(&set);
  ForEachEndingSignal([&](int s) { sigaddset(&set, s); });
  return set;
}

}  // namespace

SignalsHeld::SignalsHeld() : blocked_(Held()) {}

bool SignalsHeld::Pending() const {
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  bool waiting = false;
  ForEachEndingSignal([&](int s) {
    // A signal already blocked before this object does not count: it stays blocked afterwards too.
    waiting =
        waiting || (sigismember(&pending, s) == 1 && sigismember(&blocked_.Previous(), s) != 1);
  });
  return waiting;
}

std::function<bool()> SignalsHeld::Pause() const {
  // The lambda holds this, so it must not outlive the object.
  return [this] {
    SleepBetweenLockTries();
    return !Pending();
  };
}

}  // namespace tipview
