#pragma once

#include <cstdint>

#include "location_codes.h"

namespace tipview {

// The steps of writing a file into place, each of which can fail.
enum class WriteStep {
  kCheck,        // the file there may not be replaced (read-only, not a regular file)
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

// The location code a save of the settings stops with where `step` fails.
constexpr std::uint32_t SaveLocation(WriteStep step) {
  switch (step) {
    case WriteStep::kCheck:
      return location::kSaveCheck;
    case WriteStep::kLink:
      return location::kSaveLink;
    case WriteStep::kCreate:
      return location::kSaveCreate;
    case WriteStep::kOpenInPlace:
      return location::kSaveOpenInPlace;
    case WriteStep::kWrite:
      return location::kSaveWrite;
    case WriteStep::kCutToLength:
      return location::kSaveCutToLength;
    case WriteStep::kFlush:
      return location::kSaveFlush;
    case WriteStep::kClose:
      return location::kSaveClose;
    case WriteStep::kReplace:
      return location::kSaveReplace;
    case WriteStep::kLock:
      return location::kSaveLock;
  }
  return location::kSaveCheck;
}

}  // namespace tipview
