#pragma once

#include <string>

namespace tipview {

// The help's words for where a command looks when it is given no DIR.
inline constexpr const char* kDirDefault = "(default TIPVIEW_DIR, else the current directory)";

// What is said, once, where a file was written on a file system that takes no locks; the
// name as it is shown.
inline std::string NoLocksNote(const std::string& shown_file) {
  return "tiplib: the file system of " + shown_file +
         " takes no locks, so it was read and written without one\n";
}

}  // namespace tipview
