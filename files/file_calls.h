#pragma once

#include <sys/types.h>

#include <cstddef>

namespace tipview {

// The system calls that write a file into place. Tests and the fuzzer hand in failing ones
// to show that a failed write never harms the file it replaces.
struct FileCalls {
  FileCalls();  // the real calls

  // Creates and opens a new file in the directory of a pattern ending in XXXXXX: unnamed
  // (O_TMPFILE) where the file system allows, the pattern then left as it was; else under a
  // name made from the pattern, as mkstemp does.
  int (*make_temporary)(char* pattern);
  // Opens an existing file for reading and writing, as open(2) does.
  int (*open_in_place)(const char* path);
  // One try at an open-file lock on the whole file, as fcntl(F_OFD_SETLK) does.
  int (*try_lock)(int fd, bool exclusive);
  int (*fchmod)(int fd, mode_t mode);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  ssize_t (*pread)(int fd, void* bytes, std::size_t count, off_t offset);
  ssize_t (*write)(int fd, const void* bytes, std::size_t count);
  ssize_t (*pwrite)(int fd, const void* bytes, std::size_t count, off_t offset);
  int (*ftruncate)(int fd, off_t length);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
  // Makes a new name for a file, following a symbolic link such as /proc/self/fd/N.
  int (*link)(const char* from, const char* to);
};

}  // namespace tipview
