#include "due_mark_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "error_words.h"
#include "links.h"
#include "locks.h"
#include "paths.h"
#include "safe_write.h"

namespace tipview {

namespace {

// The failure of a call that has just set errno, in the words `what` and the system's.
Failure FailedNow(const std::string& what) {
  const int error = errno;
  return FailedCall(error, 0, what + ": " + SystemErrorInWords(error));
}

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
    const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      // No mark yet: the first tip, unless another shell has just made the mark.
      const std::optional<DueMark> fresh = decide(DueMarkFound{});
      if (!fresh) return {};
      bool raced = false;
      if (Failure failure = WriteMark(path, *fresh, true, shown, written_whole, raced, unlocked))
        return failure;
      if (raced) continue;
      return {};
    }
    if (fd < 0) return FailedNow("cannot open " + shown);
    struct FileCloser {
      int fd;
      ~FileCloser() { close(fd); }
    } closer{fd};
    struct stat opened;
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))
      return {error_number::kAccessDenied, 0, 0, shown + " is not a regular file"};
    if (opened.st_uid != geteuid())
      return {error_number::kAccessDenied, 0, 0, shown + " is another user's file"};
    // A file system that takes no locks (NFS without its lock service) still has its
    // tip of the day: the mark is read and written without one.
    const int lock_error = LockFile(fd, true);
    if (lock_error != 0 && lock_error != ENOLCK)
      return FailedCall(lock_error, 0,
                        "cannot lock " + shown + ": " + SystemErrorInWords(lock_error));
    // Replaced while this shell waited for the lock: the new mark is the one to read.
    struct stat named;
    if (stat(path.c_str(), &named) != 0 || named.st_ino != opened.st_ino ||
        named.st_dev != opened.st_dev)
      continue;
    unlocked = unlocked || lock_error == ENOLCK;
    char text[kLongestDueMark + 1];
    const ssize_t got = pread(fd, text, sizeof text, 0);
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
