#pragma once

#include <stdexcept>

namespace tipview {

// The keyboard's break request, acted on at a key read or text output. Ends the run with
// exit code 255 once the terminal is back in the user's hands.
struct BreakRequest : std::runtime_error {
  BreakRequest() : std::runtime_error("break request") {}
};

// A signal that ends the run (SIGTERM, SIGHUP): the terminal is restored, nothing is written,
// and the process ends as the signal would have ended it.
struct TerminalSignal : std::runtime_error {
  explicit TerminalSignal(int signal_number)
      : std::runtime_error("terminating signal"), signal(signal_number) {}
  int signal;
};

}  // namespace tipview
