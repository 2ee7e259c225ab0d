#pragma once

#include <cstddef>
#include <string>

#include "command.h"
#include "library_file.h"

namespace tipview {

// The commands that read a library take it as their first word: opened here, or refused in
// words (wrong usage 2, a file that cannot be read or is no library 1). 0 where it is open.
int OpenLibrary(const Call& call, LibraryReader& library);
// A library given as `path` as a message names it: "standard input" for "-".
std::string LibraryShown(const std::string& path);
// Reads the next record, number `index` from 0, or says why not.
bool ReadRecord(LibraryReader& library, const std::string& path, std::size_t index,
                TipRecord& record, TextOut& err);

}  // namespace tipview
