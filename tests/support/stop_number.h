#pragma once

#include "stop_with_error.h"

namespace tipview::testing {

// The error number a call stops the run with; 0 when it does not.
template <typename Call>
int StopNumber(Call call) {
  try {
    call();
  } catch (const RunStopped& stop) {
    return stop.number;
  }
  return 0;
}

}  // namespace tipview::testing
