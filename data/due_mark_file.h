#pragma once

#include <functional>
#include <optional>
#include <string>

#include "due_mark.h"
#include "failure.h"

namespace tipview {

// What one shell's turn at the due mark found.
struct DueMarkFound {
  bool exists = false;          // a mark stands; else there is none to read, and one is made
  std::optional<DueMark> mark;  // what it holds, where that reads as a mark
  bool empty = false;           // it stands and holds nothing
};

// Takes one shell's turn at the due mark in `directory`: the mark is opened and locked, so
// that shells take their turns one at a time, and `decide` is given what it holds and
// answers with the mark to write, if any, which is written whole before the next shell may
// look. Where none stands, the new one is made only where no other shell has made one
// meanwhile; where another shell's mark has replaced it during the wait, the turn is taken
// again at that one. `unlocked` is set where the file system takes no locks, so that the
// turn went without one. A failure's words name the mark; the directory's is said as a
// directory, a link of another user's on the way as such, and a mark of another user's is
// never read or written. `written_whole`, where given, is called around each write (true
// before, false after), so that the caller can keep signals waiting while the mark is
// written and not while its lock is waited for.
Failure TakeDueMarkTurn(const std::string& directory,
                        const std::function<std::optional<DueMark>(const DueMarkFound&)>& decide,
                        bool& unlocked, const std::function<void(bool)>& written_whole = {});

}  // namespace tipview
