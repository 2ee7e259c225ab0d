/*
 * Words a count for messages, with both noun forms supplied by the caller.
 */
#pragma once

#include <cstddef>
#include <string>

namespace tipview {

// "1 tip", "2 tips".
inline std::string Counted(std::size_t count, const char* one, const char* many) {
  // Zero takes `many` too: "0 tips".
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace tipview
