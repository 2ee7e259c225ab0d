#pragma once

#include <sys/types.h>

#include <cstddef>

namespace tipview {

// The system calls that write a file into place. Tests and the fuzzer hand in failing ones
// to show that a failed write never harms the file it replaces.
struct FileCalls {
  FileCalls();  // the real calls

  // Creates and opens a new file without a name in `directory`, read and written, as
  // open(2) with O_TMPFILE does; EOPNOTSUPP where the file system has no such files.
  int (*make_unnamed)(const char* directory);
  // Creates and opens the new file `path`, read and written, never over one (EEXIST).
  int (*make_named)(const char* path);
  // Opens an existing file for reading and writing, as open(2) does.
  int (*open_in_place)(const char* path);
  // One try at an open-file lock on the whole file, as fcntl(F_OFD_SETLK) does; ENOLCK
  // where the file system takes no locks.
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
  // Makes a new name for a file, following a symbolic link such as /proc/self/fd/N (ENOENT
  // where /proc is not there).
  int (*link)(const char* from, const char* to);
};

}  // namespace tipview
