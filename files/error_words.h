#pragma once

#include <string>

namespace tipview {

// Error numbers with a meaning of their own; any other failure carries the file system's.
namespace error_number {
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kShortRecord = 100;
constexpr int kDiskFull = 101;
constexpr int kBadNumber = 106;
constexpr int kNoMemory = 203;
}  // namespace error_number

// The error number of a failed file-system call, from its errno.
int ErrorNumberFor(int errno_value);

// An error number in words: "not found", "access refused", "disk full", or the system's
// own message.
std::string ErrorInWords(int error_number);
// A failed call's errno in words: the system's own message for it ("disk full" for a full
// disk), never the words of another meaning of its error number (EIO is 5, as access
// refused is).
std::string SystemErrorInWords(int errno_value);

}  // namespace tipview
