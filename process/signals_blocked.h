#pragma once

#include <signal.h>

namespace tipview {

// Keeps `signals` blocked for its lifetime, so that each waits, pending, until it ends; the
// mask as it was comes back after.
class SignalsBlocked {
 public:
  explicit SignalsBlocked(const sigset_t& signals) { sigprocmask(SIG_BLOCK, &signals, &previous_); }
  ~SignalsBlocked() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

  // The mask as it was before.
  const sigset_t& Previous() const { return previous_; }

 private:
  sigset_t previous_{};
};

}  // namespace tipview
