#pragma once

#include <cstdint>

namespace tipview {

// The steps of writing a file into place, each of which can fail: a failure's step.
enum class WriteStep : std::uint32_t {
  kCheck = 1,    // the file there may not be replaced (read-only, not a regular file)
  kLink,         // the symbolic links on the way: someone else's, or a loop
  kCreate,       // the temporary file beside it
  kOpenInPlace,  // the file itself, where the directory takes no new file
  kLock,         // its exclusive lock, for the rewrite in place
  kWrite,
  kCutToLength,  // the file rewritten in place, cut to its new length
  kFlush,
  kClose,
  kReplace,  // the rename over the old file
};

}  // namespace tipview
