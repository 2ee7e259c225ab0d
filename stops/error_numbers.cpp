/*
 * Folds errno values into the program's own error numbers, several to one: EROFS and EPERM both
 * give 5.
 */
#include "error_numbers.h"

#include <cerrno>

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
      // Passed on unchanged; 0 stays 0, which Failure reads as no failure.
      return errno_value;
  }
}

}  // namespace tipview
