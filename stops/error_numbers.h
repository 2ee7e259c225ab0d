#pragma once

namespace tipview {

// The numbers a run stops with, and its exit code's: those with a meaning of their own; any
// other failure carries the file system's.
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

}  // namespace tipview
