#pragma once

#include <stdio.h>
#include <unistd.h>

namespace tipview {

// The system calls that write a file into place. Tests hand in failing ones to show that a
// failed save never harms the file it replaces.
struct FileCalls {
  ssize_t (*write)(int fd, const void* bytes, size_t count) = ::write;
  int (*fsync)(int fd) = ::fsync;
  int (*close)(int fd) = ::close;
  int (*rename)(const char* from, const char* to) = ::rename;
};

}  // namespace tipview
