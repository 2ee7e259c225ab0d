#include "data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "error_numbers.h"
#include "error_words.h"
#include "links.h"
#include "lookup.h"
#include "paths.h"
#include "safe_text.h"

namespace tipview {

namespace {

// Why a data file could not be opened, in plain words, for the error number and the errno
// the open gave: which file, in which directory, and `what_to_do` when it is missing.
std::string OpenFailure(int error, int errno_value, std::string_view name,
                        const std::string& directory, std::string_view what_to_do) {
  const std::string where = DisplayDirectory(directory);
  const std::string file = NameInDirectory(name, directory);
  // A failure of the system's that is none of those with a meaning of their own (EIO is 5,
  // as access refused is) says what the system said.
  const bool own_meaning = errno_value == 0 || errno_value == ENOENT || errno_value == ENOTDIR ||
                           ErrorNumberFor(errno_value) != errno_value;
  if (!own_meaning) return "cannot open " + file + ": " + SystemErrorInWords(errno_value);
  switch (error) {
    case error_number::kFileNotFound:
      return "no " + file + ", in any letter case" +
             (what_to_do.empty() ? std::string() : " (" + std::string(what_to_do) + ")");
    case error_number::kPathNotFound: {
      // Nothing there at all: the way to make it, with the files the viewer needs.
      struct stat there;
      const bool nothing = lstat(directory.c_str(), &there) != 0 && errno == ENOENT;
      return "no directory " + where + " (TIPVIEW_DIR names where the files are" +
             (nothing ? "; tiplib init " + ShellWord(where) + " makes it, with the sample library"
                      : std::string()) +
             ")";
    }
    case error_number::kAccessDenied:
      // A directory this user may not search or read hides every file in it.
      if (errno_value == EACCES &&
          access(directory.empty() ? "." : directory.c_str(), R_OK | X_OK) != 0)
        return "cannot open " + file + ": access refused to the directory " + where +
               " (it is another user's, or this user may not search or read it)";
      return "cannot open " + file +
             ": access refused (it is read-only, on a read-only file system, not a regular "
             "file, or another user's symbolic link)";
    default:
      return "cannot open " + file + ": " +
             (errno_value ? SystemErrorInWords(errno_value) : ErrorInWords(error));
  }
}

}  // namespace

DataFile::~DataFile() {
  if (fd_ >= 0) ::close(fd_);
}

Failure DataFile::Close() {
  const int fd = std::exchange(fd_, -1);
  if (fd >= 0 && ::close(fd) != 0) return FailedNow("cannot close " + where_);
  return {};
}

Failure DataFile::Lock(bool exclusive, const LockPause& pause, int (*try_lock)(int, bool)) {
  const int error = LockFile(fd_, exclusive, pause, try_lock);
  unlocked_ = error == ENOLCK;
  if (error == 0 || error == ENOLCK) return {};
  return FailedCall(error, 0,
                    error == EWOULDBLOCK
                        ? where_ + " is locked by another program, which has not let go of it in " +
                              std::to_string(kLockWait.count() / 1000) +
                              " seconds; try again when it is done"
                        : "cannot lock " + where_ + ": " + SystemErrorInWords(error));
}

Failure DataFile::Open(const std::string& directory, std::string_view name, Access access,
                       DataFile& file, std::string* found, std::string_view if_missing) {
  int system_error = 0;
  std::string entry_found;
  const int error = OpenRegular(directory, name, access, file, entry_found, system_error);
  if (found && !entry_found.empty()) *found = entry_found;
  if (error == 0) return {};
  return {error, system_error, 0, OpenFailure(error, system_error, name, directory, if_missing)};
}

int DataFile::OpenRegular(const std::string& directory, std::string_view name, Access access,
                          DataFile& file, std::string& found, int& system_error) {
  // The number of a failed call, its errno kept for the words.
  auto failed = [&](int error) {
    system_error = error;
    return ErrorNumberFor(error);
  };
  struct stat info {};
  if (!directory.empty()) {
    if (stat(directory.c_str(), &info) != 0)
      return errno == ENOENT || errno == ENOTDIR ? error_number::kPathNotFound : failed(errno);
    if (!S_ISDIR(info.st_mode)) return error_number::kPathNotFound;
  }
  int lookup_error = 0;
  const std::optional<std::string> entry = FindFileName(directory, name, &lookup_error);
  if (!entry) return lookup_error != 0 ? failed(lookup_error) : error_number::kFileNotFound;
  found = *entry;
  std::string path;
  if (const int error = ResolveLinks(JoinPath(directory, *entry), path)) return failed(error);
  if (const int error =
          OpenResolved(path, NameInDirectory(*entry, directory), access, file, system_error, info))
    return error;
  // Marked read-only is a matter of the mode bits, so that root is refused as well.
  if (access == Access::kReadWrite && (info.st_mode & 0222) == 0) {
    ::close(std::exchange(file.fd_, -1));
    return error_number::kAccessDenied;
  }
  return 0;
}

int DataFile::OpenResolved(const std::string& path, const std::string& where, Access access,
                           DataFile& file, int& system_error, struct stat& info) {
  auto failed = [&](int error) {
    system_error = error;
    return ErrorNumberFor(error);
  };
  system_error = 0;
  if (stat(path.c_str(), &info) != 0) return failed(errno);
  if (!S_ISREG(info.st_mode)) return error_number::kAccessDenied;
  // O_NONBLOCK: should the name have become a FIFO since the stat, the open still returns.
  // O_NOFOLLOW: nor may it have become a link since the links were checked.
  const int mode = access == Access::kReadWrite ? O_RDWR : O_RDONLY;
  const int fd = ::open(path.c_str(), mode | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == ELOOP ? error_number::kAccessDenied : failed(errno);
  DataFile opened(fd);
  if (fstat(fd, &info) != 0) return failed(errno);
  if (!S_ISREG(info.st_mode)) return error_number::kAccessDenied;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file.fd_ = std::exchange(opened.fd_, -1);
  file.where_ = where;
  return 0;
}

}  // namespace tipview
