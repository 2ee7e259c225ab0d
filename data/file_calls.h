#pragma once

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace tipview {

// The system calls that write a file into place. Tests hand in failing ones to show that a
// failed save never harms the file it replaces.
struct FileCalls {
  // Creates and opens a new file from a pattern ending in XXXXXX, as mkstemp does.
  int (*make_temporary)(char* pattern) = [](char* pattern) {
    return ::mkostemp(pattern, O_CLOEXEC);
  };
  ssize_t (*write)(int fd, const void* bytes, size_t count) = ::write;
  int (*fsync)(int fd) = ::fsync;
  int (*close)(int fd) = ::close;
  int (*rename)(const char* from, const char* to) = ::rename;
};

}  // namespace tipview
