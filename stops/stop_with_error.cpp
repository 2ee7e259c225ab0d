/*
 * Turns a Failure into a thrown RunStopped and formats the line that reports one.
 */
#include "stop_with_error.h"

#include <cstdio>
#include <utility>

namespace tipview {

std::string RunStoppedMessage(const RunStopped& stop) {
  char text[64];
  // Error 2 at 0x0022000B gives "Runtime error 002 at 0022:000B."; the remainder keeps the number
  // to three digits.
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\r\n", stop.number % 1000,
                static_cast<unsigned>(stop.location >> 16),
                static_cast<unsigned>(stop.location & 0xFFFF));
  return text;
}

void StopWithError(int error_number, std::uint32_t location_code, std::string explanation) {
  throw RunStopped(error_number, location_code, std::move(explanation));
}

void StopOnFailure(Failure failure) {
  // Number 0 returns to the caller; any other throws.
  if (failure) StopWithError(failure.number, failure.step, std::move(failure.what));
}

}  // namespace tipview
