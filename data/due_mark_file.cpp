#include "due_mark_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "data_file.h"
#include "error_words.h"
#include "links.h"
#include "locks.h"
#include "paths.h"
#include "safe_write.h"

namespace tipview {

namespace {

// Writes `mark` at `path`: over the old one, or where none stands and never over one that
// another shell made meanwhile (`raced` then: it is to be read).
Failure WriteMark(const std::string& path, const DueMark& mark, bool only_if_absent,
                  const std::string& shown, const std::function<void(bool)>& written_whole,
                  bool& raced, bool& unlocked) {
  bool written_unlocked = false;
  if (written_whole) written_whole(true);
  Failure failure =
      ReplaceFile(path, DueMarkText(mark), ReplaceOptions{.only_if_absent = only_if_absent}, {},
                  &written_unlocked);
  if (written_whole) written_whole(false);
  raced = only_if_absent && failure.errno_value == EEXIST;
  unlocked = unlocked || written_unlocked;
  if (raced || !failure) return {};
  failure.what = "cannot mark a tip taken in " + shown + ": " + failure.what;
  return failure;
}

}  // namespace

Failure TakeDueMarkTurn(const std::string& directory,
                        const std::function<std::optional<DueMark>(const DueMarkFound&)>& decide,
                        bool& unlocked, const std::function<void(bool)>& written_whole) {
  const std::string shown = NameInDirectory(kDueMarkName, directory);
  if (struct stat info; stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return {error_number::kPathNotFound, 0, 0, "no directory " + directory};
  std::string path;
  bool foreign = false;
  if (const int error = ResolveLinks(JoinPath(directory, kDueMarkName), path, &foreign))
    return FailedCall(error, 0,
                      foreign
                          ? shown + " is reached through another user's symbolic link"
                          : "the links that lead to " + shown + ": " + SystemErrorInWords(error));
  const auto give_up = std::chrono::steady_clock::now() + kLockWait;
  while (std::chrono::steady_clock::now() < give_up) {
    DataFile file;
    int system_error = 0;
    struct stat opened;
    const int error = DataFile::OpenResolved(path, shown, DataFile::Access::kReadWrite, file,
                                             system_error, opened);
    if (error != 0 && system_error == ENOENT) {
      // No mark yet: the first tip, unless another shell has just made the mark.
      const std::optional<DueMark> fresh = decide(DueMarkFound{});
      if (!fresh) return {};
      bool raced = false;
      if (Failure failure = WriteMark(path, *fresh, true, shown, written_whole, raced, unlocked))
        return failure;
      if (raced) continue;
      return {};
    }
    // A directory is said as the system says it; any other file that is none is refused
    // before it is opened.
    if (error != 0 && system_error == 0 && S_ISDIR(opened.st_mode)) system_error = EISDIR;
    if (error != 0 && system_error != 0)
      return FailedCall(system_error, 0,
                        "cannot open " + shown + ": " + SystemErrorInWords(system_error));
    if (error != 0) return {error, 0, 0, shown + " is not a regular file"};
    if (opened.st_uid != geteuid())
      return {error_number::kAccessDenied, 0, 0, shown + " is another user's file"};
    // A file system that takes no locks (NFS without its lock service) still has its
    // tip of the day: the mark is read and written without one.
    if (Failure failure = file.Lock(true)) return failure;
    // Replaced while this shell waited for the lock: the new mark is the one to read.
    struct stat named;
    if (stat(path.c_str(), &named) != 0 || named.st_ino != opened.st_ino ||
        named.st_dev != opened.st_dev)
      continue;
    unlocked = unlocked || file.unlocked();
    char text[kLongestDueMark + 1];
    const ssize_t got = pread(file.fd(), text, sizeof text, 0);
    DueMarkFound found;
    found.exists = true;
    if (got >= 0) found.mark = ReadDueMark(std::string_view(text, static_cast<std::size_t>(got)));
    found.empty = got == 0;
    const std::optional<DueMark> written = decide(found);
    if (!written) return {};
    bool raced = false;
    return WriteMark(path, *written, false, shown, written_whole, raced, unlocked);
  }
  return FailedCall(EWOULDBLOCK, 0,
                    shown + " is locked by another program, which has not let go of it");
}

}  // namespace tipview
