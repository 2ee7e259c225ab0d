#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace tipview {

// The three ways a run stops before its end. Only main catches them, after handing the
// terminal back.

// A failed operation: main prints the message and exits with the number.
struct RunStopped : std::runtime_error {
  RunStopped(int error_number, std::uint32_t location_code, std::string what_failed)
      : std::runtime_error("run stopped"),
        number(error_number),
        location(location_code),
        explanation(std::move(what_failed)) {}
  int number;               // the exit code's source; only its low 8 bits reach the shell
  std::uint32_t location;   // names the failed test: high word the part, low word the site
  std::string explanation;  // in plain words: what failed, where, and what to do
};

// The keyboard's break request, acted on at a key read or text output. Ends the run with
// exit code 255 once the terminal is back in the user's hands.
struct BreakRequest : std::runtime_error {
  BreakRequest() : std::runtime_error("break request") {}
};

// The run ended from outside: by a signal that ends it (SIGTERM, SIGHUP), or by key input
// that ended for good. The terminal is restored, nothing is written, and the process ends as
// `signal` would have ended it; key input that ended is no signal, so what the user is to be
// told is still told.
struct RunEnded : std::runtime_error {
  explicit RunEnded(int signal_number, bool input_ended = false)
      : std::runtime_error("run ended"), signal(signal_number), key_input_ended(input_ended) {}
  int signal;
  bool key_input_ended;
};

}  // namespace tipview
