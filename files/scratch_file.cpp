#include "scratch_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "error_words.h"
#include "file_layer.h"
#include "safe_text.h"

namespace tipview {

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
  return mkostemp(pattern, O_CLOEXEC);
}

int OpenScratchFile() {
  const std::string pattern = JoinPath(ScratchFolder(), ".tipview.XXXXXX");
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
