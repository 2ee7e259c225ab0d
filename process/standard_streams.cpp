#include "standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace tipview {

void HoldClosedStandardStreams() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is this one, the lower ones being open by now. Opened the
    // other way round, the placeholder refuses what the stream would have done.
    [[maybe_unused]] const int held = open("/dev/null", (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY));
  }
}

}  // namespace tipview
