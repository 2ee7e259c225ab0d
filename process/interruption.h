#pragma once

#include <signal.h>

namespace tipview {

// Every signal that would end tiplib from the keyboard or from outside (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, ...) while it works: the handler only records the
// signal, a read it cuts short returns, and the work stops at its next step, removing its
// scratch file. Once the object goes (after everything made inside its lifetime is cleaned up), a
// recorded signal ends the process as it would have without us. Signals the caller left
// ignored stay ignored.
class Interruption {
 public:
  Interruption();
  ~Interruption();
  Interruption(const Interruption&) = delete;
  Interruption& operator=(const Interruption&) = delete;

  // The recorded signal, or 0.
  static int Pending();
};

}  // namespace tipview
