#pragma once

#include <errno.h>
#include <unistd.h>

#include <string_view>

#include "file_calls.h"

namespace tipview::testing {

// File calls of which one step fails with `Error`, for showing that no failure of a write
// harms the file it replaces. `calls` are those to start from: other failing ones, say.
template <int Error>
FileCalls FailingTemporary(FileCalls calls = {}) {
  calls.make_unnamed = [](const char*) {
    errno = Error;
    return -1;
  };
  calls.make_named = [](const char*) {
    errno = Error;
    return -1;
  };
  return calls;
}
// The file systems one step off this machine's. No unnamed files (FUSE, NFS, 9p):
inline FileCalls NoUnnamedFiles(FileCalls calls = {}) {
  calls.make_unnamed = [](const char*) {
    errno = EOPNOTSUPP;
    return -1;
  };
  return calls;
}
// No /proc (a chroot, a sandbox): a link through /proc/self/fd finds nothing.
inline FileCalls NoProc(FileCalls calls = {}) {
  calls.link = [](const char* from, const char* to) {
    if (std::string_view(from).starts_with("/proc/")) {
      errno = ENOENT;
      return -1;
    }
    return ::link(from, to);
  };
  return calls;
}
// No locks (NFS without its lock service).
inline FileCalls NoLocks(FileCalls calls = {}) {
  calls.try_lock = [](int, bool) {
    errno = ENOLCK;
    return -1;
  };
  return calls;
}
// A directory that takes no new file, so the file is rewritten in place.
inline FileCalls NoNewFiles() {
  return FailingTemporary<EACCES>();
}
template <int Error>
FileCalls FailingWrite(FileCalls calls = {}) {
  calls.write = [](int, const void*, std::size_t) -> ssize_t {
    errno = Error;
    return -1;
  };
  return calls;
}
template <int Error>
FileCalls FailingPositionedWrite(FileCalls calls = {}) {
  calls.pwrite = [](int, const void*, std::size_t, off_t) -> ssize_t {
    errno = Error;
    return -1;
  };
  return calls;
}
template <int Error>
FileCalls FailingCut(FileCalls calls = {}) {
  calls.ftruncate = [](int, off_t) {
    errno = Error;
    return -1;
  };
  return calls;
}
template <int Error>
FileCalls FailingFlush(FileCalls calls = {}) {
  calls.fsync = [](int) {
    errno = Error;
    return -1;
  };
  return calls;
}
// The file is closed all the same, as a close that reports a failure does.
template <int Error>
FileCalls FailingClose(FileCalls calls = {}) {
  calls.close = [](int fd) {
    ::close(fd);
    errno = Error;
    return -1;
  };
  return calls;
}
template <int Error>
FileCalls FailingRename(FileCalls calls = {}) {
  calls.rename = [](const char*, const char*) {
    errno = Error;
    return -1;
  };
  return calls;
}

}  // namespace tipview::testing
