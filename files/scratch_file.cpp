#include "scratch_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "error_words.h"
#include "locks.h"
#include "paths.h"
#include "safe_text.h"

namespace tipview {

namespace {

constexpr std::string_view kScratchPrefix = ".tipview.";
constexpr std::size_t kScratchLetters = 6;  // the XXXXXX of the pattern

// Removes `name` in the open directory where it is an abandoned scratch file of ours.
void RemoveIfAbandoned(int directory_fd, const char* name) {
  const int fd =
      openat(directory_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened;
  struct stat named;
  struct flock lock = {};
  lock.l_type = F_RDLCK;  // refused while a save holds its exclusive lock
  lock.l_whence = SEEK_SET;
  // The file opened is the one still under the name, and nobody else's.
  if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == geteuid() &&
      opened.st_nlink == 1 && fcntl(fd, F_OFD_SETLK, &lock) == 0 &&
      fstatat(directory_fd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
    unlinkat(directory_fd, name, 0);
  close(fd);
}

}  // namespace

std::string ScratchPattern(const std::string& directory) {
  return JoinPath(directory, std::string(kScratchPrefix) + "XXXXXX");
}

bool IsScratchName(std::string_view name) {
  if (!name.starts_with(kScratchPrefix) || name.size() != kScratchPrefix.size() + kScratchLetters)
    return false;
  for (const char c : name.substr(kScratchPrefix.size()))
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

int HoldScratchFile(int fd) {
  return TryLockFile(fd, true) == 0 ? 0 : errno;
}

void RemoveAbandonedScratchFiles(const std::string& directory) {
  DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return;  // the save itself says what is wrong with the directory
  while (const dirent* entry = readdir(listing))
    if (IsScratchName(entry->d_name)) RemoveIfAbandoned(dirfd(listing), entry->d_name);
  closedir(listing);
}

std::string ScratchFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder && *folder ? std::string(folder) : std::string("/tmp");
}

int OpenNewFile(char* pattern) {
  const std::string directory = DirectoryOf(pattern);
  const int fd = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // Only a file system without unnamed files is worth the second way; any other failure
  // (a full disk, no such folder) would fail it the same way.
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  const int unnamed_error = errno;
  const int named = mkostemp(pattern, O_CLOEXEC);
  // A folder that is there but makes no file of either kind (/proc) says why by the first
  // refusal: "no such file" would name the wrong cause.
  struct stat folder;
  if (named < 0 && errno == ENOENT && stat(directory.c_str(), &folder) == 0) errno = unnamed_error;
  return named;
}

int OpenScratchFile() {
  const std::string pattern = ScratchPattern(ScratchFolder());
  std::string name = pattern;
  const int fd = OpenNewFile(name.data());
  // Named after all: the name goes at once.
  if (fd >= 0 && name != pattern) unlink(name.c_str());
  return fd;
}

std::string ScratchFailure(int errno_value) {
  return "the scratch copy in " + SafeText(ScratchFolder()) + ": " +
         SystemErrorInWords(errno_value) + " (TMPDIR names another folder)";
}

}  // namespace tipview
