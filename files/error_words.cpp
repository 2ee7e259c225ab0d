/*
 * Folds errno values into the program's smaller set of error numbers and puts either kind into
 * words, the errno giving the more exact ones because several causes share a number.
 */
#include "error_words.h"

#include <cerrno>
#include <cstring>

namespace tipview {

int ErrorNumberFor(int errno_value) {
  switch (errno_value) {
    case ENOENT:
      return error_number::kFileNotFound;
    case ENOTDIR:
      return error_number::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return error_number::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EROFS:
      return error_number::kAccessDenied;
    case ENOSPC:
    case EDQUOT:
      return error_number::kDiskFull;
    default:
      // Passed through unchanged, so it can coincide with a named number: EINTR (4) comes out
      // equal to kTooManyOpenFiles, and ErrorInWords would word it as that.
      return errno_value;
  }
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
