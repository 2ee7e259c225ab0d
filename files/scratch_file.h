#pragma once

#include <string>
#include <string_view>

namespace tipview {

// The pattern of a scratch file beside the files of `directory`: ".tipview." and six
// letters or digits, as mkstemp makes them.
std::string ScratchPattern(const std::string& directory);
// Whether `name` is one that ScratchPattern gives.
bool IsScratchName(std::string_view name);

// Takes the exclusive open-file lock on a new scratch file, held as long as the file is
// open: while it is held the file belongs to a save still at work. 0, or the error.
int HoldScratchFile(int fd);
// Removes the scratch files in `directory` that a save killed before its end left behind
// (SIGKILL, a power cut): those of ours by name, of the running user's, with no other link,
// that no open file holds locked. Never another user's file, never one in use.
void RemoveAbandonedScratchFiles(const std::string& directory);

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
