#include "file_layer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

#include "ascii.h"
#include "stop_with_error.h"

namespace tipview {

namespace {
// More links in a row than this is a loop, as the kernel counts.
constexpr int kMostLinks = 40;
}  // namespace

int ErrorNumberFor(int errno_value) {
  switch (errno_value) {
    case ENOENT:
      return error_number::kFileNotFound;
    case ENOTDIR:
      return error_number::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return error_number::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EROFS:
      return error_number::kAccessDenied;
    case ENOSPC:
    case EDQUOT:
      return error_number::kDiskFull;
    default:
      return errno_value;
  }
}

std::string JoinPath(const std::string& directory, std::string_view name) {
  if (directory.empty() || directory == ".") return std::string(name);
  std::string path = directory;
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string DisplayDirectory(const std::string& directory) {
  if (!directory.empty() && directory != ".") return directory;
  char* current = getcwd(nullptr, 0);
  std::string shown = current ? current : "the current directory";
  free(current);
  return shown;
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::optional<std::string> FindFileName(const std::string& directory, std::string_view name) {
  const std::string wanted(name);
  struct stat info;
  if (lstat(JoinPath(directory, wanted).c_str(), &info) == 0) return wanted;
  DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = readdir(listing)) {
    if (!AsciiEqualIgnoringCase(entry->d_name, wanted.c_str())) continue;
    if (!found || *found > entry->d_name) found = entry->d_name;
  }
  closedir(listing);
  return found;
}

int ResolveLinks(const std::string& path, std::string& resolved) {
  // The components still to walk, the next one last; the resolved part grows in `resolved`.
  std::vector<std::string> left;
  auto push_components = [&left](std::string_view text) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= text.size()) {
      const std::size_t slash = std::min(text.find('/', at), text.size());
      if (slash > at) parts.emplace_back(text.substr(at, slash - at));
      at = slash + 1;
    }
    left.insert(left.end(), parts.rbegin(), parts.rend());
  };
  // Short texts assigned as strings of their own: GCC 12 at -O3 warns of overlap for a
  // literal assigned to a string (its bug 105329).
  resolved = std::string(path.empty() || path.front() != '/' ? "" : "/");
  push_components(path);
  int hops = 0;
  bool missing = false;  // past a name that does not exist, nothing more is a link
  while (!left.empty()) {
    const std::string part = std::move(left.back());
    left.pop_back();
    if (part == ".") continue;
    std::string next = resolved;
    if (!next.empty() && next.back() != '/') next += '/';
    next += part;
    struct stat info;
    if (missing || part == ".." || lstat(next.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      missing = missing || (part != ".." && lstat(next.c_str(), &info) != 0);
      resolved = next;
      continue;
    }
    // A link on the way, the directories' own included, is followed only when it is the
    // running user's or root's: nobody else may point the program somewhere else.
    if (info.st_uid != geteuid() && info.st_uid != 0) return error_number::kAccessDenied;
    if (++hops > kMostLinks) return ErrorNumberFor(ELOOP);
    std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t length = readlink(next.c_str(), target.data(), target.size());
    if (length < 0) return ErrorNumberFor(errno);
    target.resize(static_cast<std::size_t>(length));
    if (target.front() == '/') resolved = std::string("/");
    push_components(target);
  }
  if (resolved.empty()) resolved = std::string(".");
  return 0;
}

void SleepBetweenLockTries() {
  const auto nanoseconds = std::chrono::nanoseconds(kLockRetryPause).count();
  const timespec moment{0, static_cast<long>(nanoseconds)};
  nanosleep(&moment, nullptr);
}

std::string NameInDirectory(std::string_view name, const std::string& directory) {
  return std::string(name) + " in " + DisplayDirectory(directory);
}

std::string DataDirectory() {
  const char* directory = std::getenv("TIPVIEW_DIR");
  return directory && *directory ? directory : "";
}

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
      return "no " + file + ", in any letter case (" + std::string(what_to_do) + ")";
    case error_number::kPathNotFound:
      return "no directory " + where + " (TIPVIEW_DIR names where the files are)";
    case error_number::kAccessDenied:
      return "cannot open " + file +
             ": access refused (it is read-only, on a read-only file system, not a regular "
             "file, or another user's symbolic link)";
    default:
      return "cannot open " + file + ": " +
             (errno_value ? SystemErrorInWords(errno_value) : ErrorInWords(error));
  }
}

DataFile::~DataFile() {
  if (fd_ >= 0) ::close(fd_);
}

int TryLockFile(int fd, bool exclusive) {
  struct flock lock = {};
  lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;  // from 0, the whole file (l_len 0)
  return fcntl(fd, F_OFD_SETLK, &lock);
}

int LockFile(int fd, bool exclusive, const LockPause& pause, int (*try_lock)(int, bool)) {
  if (try_lock == nullptr) try_lock = TryLockFile;
  const auto give_up = std::chrono::steady_clock::now() + kLockWait;
  for (;;) {
    if (try_lock(fd, exclusive) == 0) return 0;
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) return errno;
    if (std::chrono::steady_clock::now() >= give_up) return EWOULDBLOCK;
    if (pause) {
      if (!pause()) return EINTR;
    } else {
      SleepBetweenLockTries();
    }
  }
}

int DataFile::Close() {
  const int fd = std::exchange(fd_, -1);
  if (fd >= 0 && ::close(fd) != 0) return errno;
  return 0;
}

int DataFile::Open(const std::string& directory, std::string_view name, Access access,
                   DataFile& file, std::string* found, int* errno_value) {
  int ignored = 0;
  int& system_error = errno_value ? *errno_value : ignored;
  system_error = 0;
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
  const std::optional<std::string> entry = FindFileName(directory, name);
  if (!entry) return error_number::kFileNotFound;
  if (found) *found = *entry;
  std::string path;
  if (const int error = ResolveLinks(JoinPath(directory, *entry), path)) return error;
  if (stat(path.c_str(), &info) != 0) return failed(errno);
  if (!S_ISREG(info.st_mode)) return error_number::kAccessDenied;
  // Marked read-only is a matter of the mode bits, so that root is refused as well.
  if (access == Access::kReadWrite && (info.st_mode & 0222) == 0)
    return error_number::kAccessDenied;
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
  return 0;
}

}  // namespace tipview
