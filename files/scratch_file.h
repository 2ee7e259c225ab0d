#pragma once

#include <string>

namespace tipview {

// The folder for scratch copies of standard input or output: TMPDIR when set and not
// empty, else /tmp.
std::string ScratchFolder();

// A new file, read and written, in the directory of `pattern` (a path ending in XXXXXX):
// unnamed (O_TMPFILE) where the file system allows, `pattern` then left as it was; else
// under a name made from the pattern, as mkstemp does. -1 with errno set where none can be
// made.
int OpenNewFile(char* pattern);

// An unnamed scratch file, read and written, in ScratchFolder(): it has no name from the
// start (O_TMPFILE, or a name removed at once where the file system has no such files), so
// no signal, crash or power cut leaves it behind. -1 with errno set where none can be made.
int OpenScratchFile();

// What a message says of a failure with the scratch copy: the folder and the system's words.
std::string ScratchFailure(int errno_value);

}  // namespace tipview
