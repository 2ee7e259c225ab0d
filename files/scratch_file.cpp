#include "scratch_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "error_words.h"
#include "locks.h"
#include "paths.h"
#include "safe_text.h"

namespace tipview {

namespace {

constexpr std::string_view kScratchPrefix = ".tipview-save-";
constexpr std::string_view kScratchSuffix = ".scratch";
constexpr std::size_t kSlotDigits = 3;  // kScratchSlots of them

// Where the file system takes no locks, nothing tells a save at work from a leftover but
// time: a save writes its file within moments, so one untouched this long was left.
constexpr std::chrono::seconds kUntouchedLeftover{60};

// Whether the open scratch file `fd` is left by a save that is gone: nobody else's, with
// this one name, not locked by a save at work.
bool IsLeftover(int fd, const struct stat& opened, const FileCalls& calls) {
  if (!S_ISREG(opened.st_mode) || opened.st_uid != geteuid() || opened.st_nlink != 1) return false;
  // A shared lock, refused while a save holds its exclusive one; a save that has yet to
  // take its lock then finds it refused and takes another slot.
  if (calls.try_lock(fd, false) == 0) return true;
  if (errno != ENOLCK) return false;
  const auto untouched =
      std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(opened.st_mtime);
  return untouched >= kUntouchedLeftover;
}

// Removes the scratch file `name` where it is a leftover. Cleanups side by side take turns
// on it (flock), so that only one removes it, and only while the name is still that file's.
void RemoveIfLeftover(const char* name, const FileCalls& calls) {
  const int fd = open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened;
  struct stat named;
  if (fstat(fd, &opened) == 0 && IsLeftover(fd, opened, calls) &&
      (flock(fd, LOCK_EX | LOCK_NB) == 0 || errno == ENOLCK || errno == EOPNOTSUPP) &&
      lstat(name, &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
    unlink(name);
  close(fd);
}

}  // namespace

std::string ScratchName(const std::string& directory, int slot) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", slot % kScratchSlots);
  return JoinPath(directory, std::string(kScratchPrefix) + digits + std::string(kScratchSuffix));
}

bool IsScratchName(std::string_view name) {
  if (name.size() != kScratchPrefix.size() + kSlotDigits + kScratchSuffix.size() ||
      !name.starts_with(kScratchPrefix) || !name.ends_with(kScratchSuffix))
    return false;
  for (const char c : name.substr(kScratchPrefix.size(), kSlotDigits))
    if (c < '0' || c > '9') return false;
  return true;
}

void RemoveAbandonedScratchFiles(const std::string& directory, const FileCalls& calls) {
  // Slots are taken from the first free one, so what stands past the first free slot was
  // made when saves stood side by side; it goes when they do again. A directory that cannot
  // be looked in is the save's to report.
  for (int slot = 0; slot < kScratchSlots; ++slot) {
    const std::string name = ScratchName(directory, slot);
    struct stat named;
    if (lstat(name.c_str(), &named) != 0) break;
    RemoveIfLeftover(name.c_str(), calls);
  }
}

int OpenNamedScratch(const std::string& directory, const FileCalls& calls, std::string& name,
                     bool& locked) {
  for (int slot = 0; slot < kScratchSlots; ++slot) {
    name = ScratchName(directory, slot);
    const int fd = calls.make_named(name.c_str());
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      name.clear();
      return -1;
    }
    locked = calls.try_lock(fd, true) == 0;
    const int lock_error = locked ? 0 : errno;
    // Refused: a cleanup holds it and removes it; the name is no longer this save's.
    struct stat opened;
    struct stat named;
    const bool still_ours = (locked || lock_error == ENOLCK) && fstat(fd, &opened) == 0 &&
                            stat(name.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
                            opened.st_ino == named.st_ino;
    if (still_ours) return fd;
    ::close(fd);
    if (lock_error != 0 && lock_error != ENOLCK && lock_error != EAGAIN && lock_error != EACCES) {
      errno = lock_error;
      name.clear();
      return -1;
    }
  }
  name.clear();
  errno = EEXIST;
  return -1;
}

std::string ScratchFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder && *folder ? std::string(folder) : std::string("/tmp");
}

int OpenUnnamedFile(const char* directory) {
#if defined(O_TMPFILE) && !defined(TIPVIEW_FALLBACKS)
  return open(directory, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#else
  (void)directory;
  errno = EOPNOTSUPP;
  return -1;
#endif
}

int OpenScratchFile() {
  const std::string folder = ScratchFolder();
  const int fd = OpenUnnamedFile(folder.c_str());
  // Only a file system without unnamed files is worth the second way; any other failure
  // (a full disk, no such folder) would fail it the same way.
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  const int unnamed_error = errno;
  std::string name = JoinPath(folder, "tipview-copy-XXXXXX");
  const int named = mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) unlink(name.c_str());  // named after all: the name goes at once
  // A folder that is there but makes no file of either kind (/proc) says why by the first
  // refusal: "no such file" would name the wrong cause.
  struct stat there;
  if (named < 0 && errno == ENOENT && stat(folder.c_str(), &there) == 0) errno = unnamed_error;
  return named;
}

Failure ScratchFailure(int errno_value) {
  return FailedCall(errno_value, 0,
                    "the scratch copy in " + SafeText(ScratchFolder()) + ": " +
                        SystemErrorInWords(errno_value) + " (TMPDIR names another folder)");
}

}  // namespace tipview
