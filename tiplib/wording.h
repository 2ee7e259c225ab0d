#pragma once

#include <string>

namespace tipview {

// What is said, once, where a file was written on a file system that takes no locks; the
// name as it is shown.
inline std::string NoLocksNote(const std::string& shown_file) {
  return "tiplib: the file system of " + shown_file +
         " takes no locks, so it was read and written without one\n";
}

}  // namespace tipview
