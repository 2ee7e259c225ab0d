#pragma once

#include <signal.h>

#include <functional>

#include "signals_blocked.h"

namespace tipview {

// Keeps every signal that would end a run from the keyboard or from outside (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, ...) waiting for its lifetime, so that none
// leaves a scratch file or half a file behind; they act as they would have once it ends.
class SignalsHeld {
 public:
  SignalsHeld();

  // Whether one of them has arrived and waits.
  bool Pending() const;
  // A lock wait's pause that gives up once one of them has arrived: the run is to end, and
  // ends without waiting for the lock.
  std::function<bool()> Pause() const;

 private:
  SignalsBlocked blocked_;
};

}  // namespace tipview
