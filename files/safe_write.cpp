#include "safe_write.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <utility>

#include "error_words.h"
#include "links.h"
#include "locks.h"
#include "paths.h"
#include "read_all.h"
#include "scratch_file.h"
#include "write_all.h"

namespace tipview {

namespace {

// The errors of a file system that has no unnamed files (or a kernel that does not know
// O_TMPFILE): only then is a named scratch file worth a try, as any other failure (a full
// disk, no such folder) would fail it the same way.
bool NoUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// What the step's failure means where it says more than the error, else the system's words.
std::string StepInWords(WriteStep step, int errno_value) {
  std::string words = SystemErrorInWords(errno_value);
  switch (step) {
    case WriteStep::kCheck:
      if (errno_value != EACCES) break;  // there already, where it must not be
      return "it is read-only or not a regular file; give it write permission (chmod u+w)";
    case WriteStep::kLink:
      return "the links that lead to it: " + words;
    case WriteStep::kCreate:
      return "no file can be made beside it: " + words;
    case WriteStep::kLock:
      return "it is locked by another program, which has not let go of it in " +
             std::to_string(kLockWait.count() / 1000) + " seconds";
    default:
      break;
  }
  return words;
}

Failure Failed(int errno_value, WriteStep step) {
  return FailedCall(errno_value, static_cast<std::uint32_t>(step), StepInWords(step, errno_value));
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

FileReplacement::~FileReplacement() {
  Abandon();
}

void FileReplacement::Abandon() {
  if (fd_ >= 0) calls_.close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  // The lock goes last, once the file has no name left.
  if (held_ >= 0) ::close(held_);
  held_ = -1;
}

Failure FileReplacement::Begin(const std::string& path, const ReplaceOptions& options) {
  options_ = options;
  bool foreign = false;
  if (const int error = ResolveLinks(path, target_, &foreign)) {
    Failure failure = Failed(error, WriteStep::kLink);
    if (foreign) failure.what = "it is another user's symbolic link, which is never followed";
    return failure;
  }
  struct stat existing;
  const bool exists = stat(target_.c_str(), &existing) == 0;
  if (exists && (!S_ISREG(existing.st_mode) || (existing.st_mode & 0222) == 0))
    return Failed(EACCES, WriteStep::kCheck);
  if (exists && options.only_if_absent) return Failed(EEXIST, WriteStep::kCheck);
  exists_ = exists;
  // What a save killed before its end left here goes first: nothing of ours piles up.
  RemoveAbandonedScratchFiles(DirectoryOf(target_), calls_);
  // A rename would leave the file's other names with the old text: as editors keep a file's
  // links, it is written in place.
  if (exists && options.rewrite_in_place && existing.st_nlink > 1) return OpenInPlace();

  if (const int error = MakeTemporary()) {
    // In a directory that takes no new file, the file itself is all there is to write.
    if (exists && options.rewrite_in_place && (error == EACCES || error == EPERM))
      return OpenInPlace();
    return Failed(error, WriteStep::kCreate);
  }
  if (exists) {
    mode_ = existing.st_mode & 07777;
    owner_ = existing.st_uid;
    group_ = existing.st_gid;
  } else {
    mode_ = NewFileMode();
  }
  KeepModeAndOwner();
  return {};
}

void FileReplacement::KeepModeAndOwner() {
  // Best effort, as a copy keeps what it can: a file system without modes still saves.
  calls_.fchmod(fd_, mode_);
  // Keep the owner when someone else's file is saved (root, say); harmless if refused.
  if (exists_) [[maybe_unused]]
    const int kept = calls_.fchown(fd_, owner_, group_);
}

int FileReplacement::MakeTemporary() {
  const std::string directory = DirectoryOf(target_);
  fd_ = calls_.make_unnamed(directory.empty() ? "." : directory.c_str());
  if (fd_ < 0) return NoUnnamedFiles(errno) ? MakeNamed(errno) : errno;
  unnamed_ = true;
  // Locked from before it has a name until it is in place: a file left locked by nobody
  // was left by a save that was killed. The lock stays with this second descriptor once
  // the first is closed.
  held_ = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  int error = held_ < 0 ? errno : 0;
  if (error == 0 && calls_.try_lock(held_, true) != 0) {
    error = errno == ENOLCK ? 0 : errno;
    unlocked_ = true;
  }
  if (error != 0) Abandon();
  return error;
}

int FileReplacement::MakeNamed(int unnamed_error) {
  const std::string directory = DirectoryOf(target_);
  bool locked = false;
  fd_ = OpenNamedScratch(directory, calls_, temporary_, locked);
  if (fd_ < 0) {
    // A folder that is there but makes no file of either kind (/proc) says why by the first
    // refusal: "no such file" would name the wrong cause.
    struct stat folder;
    const int error = errno;
    return error == ENOENT && unnamed_error != 0 &&
                   stat(directory.empty() ? "." : directory.c_str(), &folder) == 0
               ? unnamed_error
               : error;
  }
  unnamed_ = false;
  unlocked_ = unlocked_ || !locked;
  held_ = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (held_ < 0) {
    const int error = errno;
    Abandon();
    return error;
  }
  return 0;
}

Failure FileReplacement::Name() {
  const std::string open_file = "/proc/self/fd/" + std::to_string(held_);
  if (options_.only_if_absent) {
    // Where nothing may be overwritten: fails if a file has appeared meanwhile.
    if (calls_.link(open_file.c_str(), target_.c_str()) == 0) {
      linked_in_place_ = true;
      return {};
    }
    if (errno != ENOENT) return Failed(errno, WriteStep::kReplace);
    return NameByCopy();
  }
  // A name of its own beside the file it replaces, for the rename that puts it in place.
  for (int slot = 0; slot < kScratchSlots; ++slot) {
    const std::string name = ScratchName(DirectoryOf(target_), slot);
    if (calls_.link(open_file.c_str(), name.c_str()) == 0) {
      temporary_ = name;
      return {};
    }
    if (errno == ENOENT) return NameByCopy();
    if (errno != EEXIST) return Failed(errno, WriteStep::kReplace);
  }
  return Failed(EEXIST, WriteStep::kReplace);
}

Failure FileReplacement::NameByCopy() {
  // No /proc to link the unnamed file through (a chroot, a sandbox): its bytes go to a
  // named scratch file, which is then put in place as on a file system without unnamed
  // files.
  const int unnamed = std::exchange(held_, -1);
  struct UnnamedCloser {
    int fd;
    ~UnnamedCloser() { ::close(fd); }
  } closer{unnamed};
  if (const int error = MakeNamed(0)) return Failed(error, WriteStep::kCreate);
  KeepModeAndOwner();
  char piece[16 * 1024];
  for (off_t at = 0;;) {
    const ssize_t got = calls_.pread(unnamed, piece, sizeof piece, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Failed(errno, WriteStep::kReplace);
    if (got == 0) break;
    if (Failure failure = WriteAll(std::string_view(piece, static_cast<std::size_t>(got))))
      return failure;
    at += got;
  }
  if (calls_.fsync(fd_) != 0) return Failed(errno, WriteStep::kFlush);
  if (calls_.close(std::exchange(fd_, -1)) != 0) return Failed(errno, WriteStep::kClose);
  return {};
}

Failure FileReplacement::OpenInPlace() {
  fd_ = calls_.open_in_place(target_.c_str());
  if (fd_ < 0) return Failed(errno, WriteStep::kOpenInPlace);
  in_place_ = true;
  return {};
}

Failure FileReplacement::InPlaceFromTemporary() {
  // The new text, whole and on the disk, read back to be written over the old one.
  const int written = ::open(temporary_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  struct stat size;
  if (written < 0 || fstat(written, &size) != 0) {
    const int error = errno;
    if (written >= 0) ::close(written);
    return Failed(error, WriteStep::kReplace);
  }
  pending_.assign(static_cast<std::size_t>(size.st_size), '\0');
  const ssize_t got = ReadAll(written, pending_.data(), pending_.size(), 0, calls_.pread);
  const int error = got < 0 ? errno : EIO;
  ::close(written);
  if (got < 0 || static_cast<std::size_t>(got) != pending_.size())
    return Failed(error, WriteStep::kReplace);
  if (Failure failure = OpenInPlace()) return failure;
  return CommitInPlace();
}

Failure FileReplacement::WriteAll(std::string_view bytes) {
  const int error =
      tipview::WriteAll(bytes, [&](const char* data, std::size_t size, std::size_t offset) {
        return in_place_ ? calls_.pwrite(fd_, data, size, static_cast<off_t>(offset))
                         : calls_.write(fd_, data, size);
      });
  return error == 0 ? Failure{} : Failed(error, WriteStep::kWrite);
}

Failure FileReplacement::Write(std::string_view bytes) {
  // In place, the whole text goes in one positioned write at commit, so that the old
  // bytes are never cut short before the new ones are there.
  if (in_place_) {
    pending_.append(bytes);
    return {};
  }
  Failure failure = WriteAll(bytes);
  if (failure) Abandon();
  return failure;
}

Failure FileReplacement::CommitInPlace() {
  // Readers take a shared lock, so none sees the file between the write and the cut.
  if (const int error = LockFile(fd_, true, options_.lock_pause, calls_.try_lock)) {
    if (error != ENOLCK) return Failed(error, WriteStep::kLock);
    unlocked_ = true;  // a file system that takes no locks: written all the same
  }
  // The old text, put back should a step fail once the new one is written: what the new
  // text covers of it, and what the cut to the new length would drop, as far as a file of
  // settings ever goes (the rest of a larger one is never touched before the cut).
  constexpr off_t kMostKept = off_t{1} << 20;
  struct stat before;
  if (fstat(fd_, &before) != 0) return Failed(errno, WriteStep::kOpenInPlace);
  std::string old(
      std::max(pending_.size(), static_cast<std::size_t>(std::min(before.st_size, kMostKept))),
      '\0');
  const ssize_t kept = ReadAll(fd_, old.data(), old.size(), 0, calls_.pread);
  old.resize(kept > 0 ? static_cast<std::size_t>(kept) : 0);
  // A step that fails once the new text is written puts the old bytes and length back:
  // best effort, and whole where the calls allow, as those that failed may fail again.
  auto put_back = [&](Failure failure) {
    [[maybe_unused]] const Failure restored = WriteAll(old);
    [[maybe_unused]] const int cut = calls_.ftruncate(fd_, before.st_size);
    return failure;
  };
  if (Failure failure = WriteAll(pending_)) return put_back(failure);
  // Cut only where the old text was longer: a longer new text is already the file's length.
  if (before.st_size > static_cast<off_t>(pending_.size()) &&
      calls_.ftruncate(fd_, static_cast<off_t>(pending_.size())) != 0)
    return put_back(Failed(errno, WriteStep::kCutToLength));
  if (calls_.fsync(fd_) != 0) return put_back(Failed(errno, WriteStep::kFlush));
  return {};
}

Failure FileReplacement::Commit() {
  Failure failure;
  if (in_place_) {
    failure = CommitInPlace();
  } else if (calls_.fsync(fd_) != 0) {
    failure = Failed(errno, WriteStep::kFlush);
  }
  if (const int fd = std::exchange(fd_, -1); calls_.close(fd) != 0 && !failure)
    failure = Failed(errno, WriteStep::kClose);
  // Whole, on the disk and closed: only now does an unnamed file get a name, through the
  // descriptor that holds its lock, for no longer than the rename takes.
  if (!failure && unnamed_) failure = Name();
  if (!failure && !in_place_ && !linked_in_place_) {
    // A link where nothing may be overwritten: it fails if a file has appeared meanwhile.
    const int placed = options_.only_if_absent ? calls_.link(temporary_.c_str(), target_.c_str())
                                               : calls_.rename(temporary_.c_str(), target_.c_str());
    const int error = errno;
    if (placed == 0) {
      if (!options_.only_if_absent) temporary_.clear();  // renamed; a linked one is removed
    } else if (exists_ && options_.rewrite_in_place && (error == EPERM || error == EACCES)) {
      // A sticky or otherwise protected directory refuses the rename over someone else's
      // file that we may write: the file itself is all there is to write.
      failure = InPlaceFromTemporary();
    } else {
      failure = Failed(error, WriteStep::kReplace);
    }
  }
  if (const int fd = std::exchange(fd_, -1); fd >= 0 && calls_.close(fd) != 0 && !failure)
    failure = Failed(errno, WriteStep::kClose);
  Abandon();
  return failure;
}

Failure ReplaceFile(const std::string& path, std::string_view bytes, const ReplaceOptions& options,
                    const FileCalls& calls, bool* unlocked) {
  if (unlocked) *unlocked = false;
  FileReplacement replacement(calls);
  if (Failure failure = replacement.Begin(path, options)) return failure;
  if (Failure failure = replacement.Write(bytes)) return failure;
  Failure failure = replacement.Commit();
  if (unlocked) *unlocked = replacement.unlocked();
  return failure;
}

}  // namespace tipview
