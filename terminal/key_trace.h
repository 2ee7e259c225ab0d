#pragma once

#include <string>
#include <string_view>

#include "terminal_interface.h"

namespace tipview {

// One line of the key trace: the bytes the terminal sent, escaped, and the PC key they
// were taken for ("\x1b[A -> 0 72", "a -> 97").
std::string KeyTraceLine(std::string_view bytes, const PcKey& key);

// Where TIPVIEW_TRACE names a file, each key is appended to it as a line, so that a user
// with a terminal no one has tried can tell what it sends. Without it nothing is traced.
class KeyTrace {
 public:
  KeyTrace() = default;
  // Opens `path` to append to, following the links on the way only where each is the
  // user's or root's; where it cannot be opened, Warning() says why.
  explicit KeyTrace(const char* path);
  ~KeyTrace();
  KeyTrace(const KeyTrace&) = delete;
  KeyTrace& operator=(const KeyTrace&) = delete;

  // Appends a key's line. Where that fails, nothing more is traced and Warning() says so.
  void Record(std::string_view bytes, const PcKey& key);
  // What to tell the user once the terminal is theirs again; empty where all is well.
  const std::string& Warning() const { return warning_; }

 private:
  std::string path_;  // as given
  int fd_ = -1;
  long keys_ = 0;  // recorded so far
  std::string warning_;
};

}  // namespace tipview
