/*
 * Puts errors into words and ends a run by throwing RunStopped, which carries the error number,
 * location code and explanation to whoever catches it; RunStoppedMessage formats such a stop as
 * one line.
 */
#include "stop_with_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace tipview {

std::string RunStoppedMessage(const RunStopped& stop) {
  char text[64];
  // The location prints as two 16-bit halves in hexadecimal, so 0x00012345 gives 0001:2345. The
  // number keeps its last three decimal digits, padded with zeros.
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\r\n", stop.number % 1000,
                static_cast<unsigned>(stop.location >> 16),
                static_cast<unsigned>(stop.location & 0xFFFF));
  return text;
}

void StopWithError(int error_number, std::uint32_t location_code, std::string explanation) {
  throw RunStopped(error_number, location_code, std::move(explanation));
}

std::string SystemErrorInWords(int errno_value) {
  return errno_value == ENOSPC ? "disk full" : std::strerror(errno_value);
}

std::string ErrorInWords(int error_number) {
  switch (error_number) {
    case error_number::kFileNotFound:
      return "not found";
    case error_number::kPathNotFound:
      return "no such directory";
    case error_number::kTooManyOpenFiles:
      return "too many open files";
    case error_number::kAccessDenied:
      return "access refused";
    case error_number::kDiskFull:
      return "disk full";
    default:
      return std::strerror(error_number);
  }
}

}  // namespace tipview
