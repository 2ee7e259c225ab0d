#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "error_numbers.h"

namespace tipview {

// A step that failed, as every layer from the file layer up reports it. Each layer passes it
// up, saying more of what failed where it knows more (the file's name, what to do); only the
// edge of the run turns it into a stop, and only tiplib's command into an exit status.
struct [[nodiscard]] Failure {
  int number = 0;       // the error number (0: none): the program's own, or the errno's own
  int errno_value = 0;  // of the call that failed; 0 where the refusal is the program's own
  // Which step failed, in the terms of the layer that last said: the safe write's WriteStep,
  // then the location code of the run's stop once a data file names the part it was.
  std::uint32_t step = 0;
  std::string what;  // in plain words: what failed, and what to do where that is known
  explicit operator bool() const { return number != 0; }
};

// The failure of a call that set `errno_value`: its error number comes from it.
inline Failure FailedCall(int errno_value, std::uint32_t step, std::string what) {
  return {ErrorNumberFor(errno_value), errno_value, step, std::move(what)};
}

}  // namespace tipview
