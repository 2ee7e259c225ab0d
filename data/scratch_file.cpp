#include "scratch_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "file_layer.h"
#include "safe_text.h"
#include "stop_with_error.h"

namespace tipview {

std::string ScratchFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder && *folder ? std::string(folder) : std::string("/tmp");
}

int OpenScratchFile() {
  const std::string folder = ScratchFolder();
  const int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // Only a file system without unnamed files is worth the second way; any other failure
  // (a full disk, no such folder) would fail it the same way.
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  std::string name = JoinPath(folder, ".tipview.XXXXXX");
  const int named = mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) unlink(name.c_str());
  return named;
}

std::string ScratchFailure(int errno_value) {
  return "the scratch copy in " + SafeText(ScratchFolder()) + ": " +
         SystemErrorInWords(errno_value) + " (TMPDIR names another folder)";
}

}  // namespace tipview
