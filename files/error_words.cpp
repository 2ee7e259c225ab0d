/*
 * Turns error numbers into message text. ErrorInWords gives fixed words to the program's own
 * numbers and passes the rest to SystemErrorInWords, which FailedNow also uses to build a Failure
 * from errno.
 */
#include "error_words.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "error_numbers.h"

namespace tipview {

std::string SystemErrorInWords(int errno_value) {
  // The result is a copy, because a later strerror call may overwrite the buffer it returned.
  return errno_value == ENOSPC ? "disk full" : std::strerror(errno_value);
}

Failure FailedNow(std::string_view what) {
  const int error = errno;
  std::string words = SystemErrorInWords(error);
  // With `what` "cannot close x" and ENOSPC this gives "cannot close x: disk full".
  return FailedCall(error, 0, what.empty() ? std::move(words) : std::string(what) + ": " + words);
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
    case error_number::kShortRecord:
      return "no whole tip record";
    case error_number::kDiskFull:
      return "disk full";
    case error_number::kBadNumber:
      return "a colour that is no number";
    case error_number::kNoMemory:
      return "no memory";
    default:
      // Any other number a run stops with is the failed call's errno.
      return SystemErrorInWords(error_number);
  }
}

}  // namespace tipview
