#pragma once

#include <string>
#include <string_view>

#include "failure.h"
#include "file_calls.h"
#include "locks.h"
#include "write_step.h"

namespace tipview {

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
// Where the file system takes no locks, the save goes on without them and says so
// (`unlocked()`). A failure's step is the WriteStep that failed, and its words say what
// failed of the file (never which file: the caller names it). An existing file keeps its mode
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

  Failure Begin(const std::string& path, const ReplaceOptions& options = {});
  Failure Write(std::string_view bytes);
  Failure Commit();
  // Whether it was done without locks: the file system takes none (ENOLCK).
  bool unlocked() const { return unlocked_; }

 private:
  // Makes the temporary file, locked: 0, or the error.
  int MakeTemporary();
  // Makes it a named scratch file beside the target, where the file system has no unnamed
  // files (`unnamed_error` the refusal, for what is said), or no /proc to name one through.
  int MakeNamed(int unnamed_error);
  void KeepModeAndOwner();
  Failure WriteAll(std::string_view bytes);
  // Gives the unnamed file a name: the target where nothing may be overwritten, else a
  // scratch name beside it.
  Failure Name();
  Failure NameByCopy();
  Failure OpenInPlace();
  Failure CommitInPlace();
  Failure InPlaceFromTemporary();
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

// The whole of `bytes` as the file at `path`, as above; `unlocked`, where given, is set to
// whether it was done without locks.
Failure ReplaceFile(const std::string& path, std::string_view bytes,
                    const ReplaceOptions& options = {}, const FileCalls& calls = {},
                    bool* unlocked = nullptr);

}  // namespace tipview
