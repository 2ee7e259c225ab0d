#pragma once

#include <string>
#include <string_view>

#include "file_calls.h"
#include "locks.h"
#include "write_step.h"

namespace tipview {

// A failed step: its error number (0: none) and which step it was.
struct WriteFailure {
  int number = 0;
  WriteStep step = WriteStep::kCheck;
  int errno_value = 0;        // the system's own number, for messages
  bool foreign_link = false;  // kLink: a link on the way belongs to someone else
  bool unlocked = false;      // done without locks: the file system takes none (ENOLCK)
  explicit operator bool() const { return number != 0; }
};

struct ReplaceOptions {
  // Where the directory takes no new file, where it refuses the rename (a sticky directory,
  // someone else's file) or where the file has other hard links, rewrite an existing file
  // in place: one positioned write of the whole text, then cut to length, under an
  // exclusive lock.
  bool rewrite_in_place = false;
  // What the rewrite in place does while another program holds the file's lock.
  LockPause lock_pause = {};
  // Put the new file in place only where no file stands yet: never over one, even one
  // that appears meanwhile (EEXIST).
  bool only_if_absent = false;
};

// Replaces the file at `path` with new contents, streamed in pieces: they go to a temporary
// file beside it that is renamed over the old file only once whole and on the disk, so a
// failure at any step leaves the old file byte for byte. Where the file system allows, the
// temporary file has no name until it is whole and on the disk, and has one only for the
// moment of the rename; it is locked all along, so the next save removes one that a SIGKILL
// or a power cut left in that moment. Where the file system has no unnamed files, or there
// is no /proc to name one through, the new file is a named scratch file from the start.
// Where the file system takes no locks, the save goes on without them and says so in its
// result. An existing file keeps its mode
// and owner; a symbolic link is followed to the file it names (when the link belongs to
// the running user or to root) and stays a link. An existing file with no write permission
// bits is refused with 5, whoever runs it. A replacement not committed removes its
// temporary file.
class FileReplacement {
 public:
  FileReplacement(const FileCalls& calls = {}) : calls_(calls) {}
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  WriteFailure Begin(const std::string& path, const ReplaceOptions& options = {});
  WriteFailure Write(std::string_view bytes);
  WriteFailure Commit();

 private:
  // Makes the temporary file, locked: 0, or the error.
  int MakeTemporary();
  // Makes it a named scratch file beside the target, where the file system has no unnamed
  // files (`unnamed_error` the refusal, for what is said), or no /proc to name one through.
  int MakeNamed(int unnamed_error);
  void KeepModeAndOwner();
  WriteFailure WriteAll(std::string_view bytes);
  // Gives the unnamed file a name: the target where nothing may be overwritten, else a
  // scratch name beside it.
  WriteFailure Name();
  WriteFailure NameByCopy();
  WriteFailure OpenInPlace();
  WriteFailure CommitInPlace();
  WriteFailure InPlaceFromTemporary();
  void Abandon();

  FileCalls calls_;
  ReplaceOptions options_;
  std::string target_;     // the file replaced, links resolved
  std::string temporary_;  // empty once renamed or removed
  std::string pending_;    // what an in-place rewrite writes at once on commit
  int fd_ = -1;
  int held_ = -1;         // the temporary file's lock, kept until it is in place or gone
  bool exists_ = false;   // a file stood there at the start
  bool unnamed_ = false;  // the new file has no name yet (O_TMPFILE)
  bool in_place_ = false;
  bool linked_in_place_ = false;  // the unnamed file was linked in as the target itself
  bool unlocked_ = false;         // the file system takes no locks: done without them
  mode_t mode_ = 0600;            // the new file's mode: the old one's, or the umask's
  uid_t owner_ = 0;               // the old file's owner and group, kept where allowed
  gid_t group_ = 0;
};

// What went wrong, in words: what the step means where it says more than the error (a
// read-only file, a link of another user's, a lock), else the system's message.
std::string DescribeFailure(const WriteFailure& failure);
// The same with the failed call's error in the caller's own words.
std::string DescribeFailure(const WriteFailure& failure, std::string_view words);

// The whole of `bytes` as the file at `path`, as above.
WriteFailure ReplaceFile(const std::string& path, std::string_view bytes,
                         const ReplaceOptions& options = {}, const FileCalls& calls = {});

}  // namespace tipview
