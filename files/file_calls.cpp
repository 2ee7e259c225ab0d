/*
 * Fills the call table with the real system calls, so a caller replaces just the entries it wants
 * to behave differently.
 */
#include "file_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "locks.h"
#include "scratch_file.h"

namespace tipview {

FileCalls::FileCalls()
    : make_unnamed(OpenUnnamedFile),
      make_named([](const char* path) {
        // O_EXCL also refuses a symbolic link at `path`, even a dangling one.
        return ::open(path, O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
      }),
      open_in_place([](const char* path) {
        return ::open(path, O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
      }),
      try_lock(TryLockFile),
      fchmod(::fchmod),
      fchown(::fchown),
      pread(::pread),
      write(::write),
      pwrite(::pwrite),
      ftruncate(::ftruncate),
      fsync(::fsync),
      close(::close),
      rename(::rename),
      link([](const char* from, const char* to) {
        // Without AT_SYMLINK_FOLLOW, linkat would try to link the /proc symbolic link itself.
        return ::linkat(AT_FDCWD, from, AT_FDCWD, to, AT_SYMLINK_FOLLOW);
      }) {}

}  // namespace tipview
