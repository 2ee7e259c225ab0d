#pragma once

#include <string>
#include <string_view>

#include "failure.h"
#include "file_calls.h"

namespace tipview {

// How many scratch names a directory has: as many saves as that may be at work in one
// directory at once.
inline constexpr int kScratchSlots = 1000;

// The scratch file's name in slot `slot` beside the files of `directory`: ".tipview-save-",
// the slot's three digits and ".scratch", a form no person gives a file. A fixed set of
// names (as an editor's swap files) lets a save find what a killed save left by looking up
// names, never by listing a directory of any size.
std::string ScratchName(const std::string& directory, int slot);
// Whether `name` is one that ScratchName gives.
bool IsScratchName(std::string_view name);

// Removes the scratch files beside the files of `directory` that a save killed before its
// end left behind (SIGKILL, a power cut): those of the scratch form, looked up slot by slot
// up to the first free one, of the running user's, with no other link, that no save at
// work holds locked (tried through `calls.try_lock`). Where the file system takes no locks,
// one untouched for a minute.
// Never another user's file, never one in use, and never a lock on a file a save may be
// about to lock: a save never fails because another one cleaned up.
void RemoveAbandonedScratchFiles(const std::string& directory, const FileCalls& calls);

// A new scratch file of our form in `directory`, read and written, under the first free
// slot, and locked (exclusive, through `calls.try_lock`) before it is used: -1 with errno
// set where none can be made. `name` is set to its path; `locked` is false where the file
// system takes no locks. A file that a cleanup took hold of before its lock is left to that
// cleanup, and the next slot is taken.
int OpenNamedScratch(const std::string& directory, const FileCalls& calls, std::string& name,
                     bool& locked);

// A new file without a name in `directory`, read and written (O_TMPFILE, Linux): -1 with
// EOPNOTSUPP where the system or its file system has no such files, or TIPVIEW_FALLBACKS
// asks for none, and the caller makes a named scratch file instead.
int OpenUnnamedFile(const char* directory);

// The folder for scratch copies of standard input or output: TMPDIR when set and not
// empty, else /tmp.
std::string ScratchFolder();

// An unnamed scratch file, read and written, in ScratchFolder(): it has no name from the
// start (O_TMPFILE, or a name removed at once where the file system has no such files), so
// no signal, crash or power cut leaves it behind. -1 with errno set where none can be made.
int OpenScratchFile();

// A failure with the scratch copy: its words name the folder, and say the system's.
Failure ScratchFailure(int errno_value);

}  // namespace tipview
