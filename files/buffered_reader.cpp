#include "buffered_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tipview {

namespace {

// One read, made again when a signal cuts it short unless the reader is asked to stop.
template <typename Read>
ssize_t ReadOnce(Read read, char* data, std::size_t size, BufferedReader::StopAsked stop_asked) {
  for (;;) {
    const ssize_t n = read(data, size);
    if (n >= 0 || errno != EINTR || (stop_asked != nullptr && stop_asked())) return n;
  }
}

}  // namespace

long BufferedReader::ReadSomeOnce(char* data, std::size_t size) const {
  if (read_) return ReadOnce(read_, data, size, stop_asked_);
  const int fd = fd_;
  return ReadOnce([fd](char* into, std::size_t room) { return ::read(fd, into, room); }, data, size,
                  stop_asked_);
}

bool BufferedReader::Fill() {
  if (ended_) return false;
  if (from_memory_) {
    // The whole text is one window.
    ended_ = true;
    window_ = memory_.substr(std::min(memory_start_, memory_.size()));
    position_ = 0;
    ++fills_;
    return !window_.empty();
  }
  position_ = 0;
  window_ = {};
  // Asked to stop: no more is read, however fast the input comes (an endless pipe).
  if (stop_asked_ != nullptr && stop_asked_()) {
    error_ = EINTR;
    ended_ = true;
    return false;
  }
  if (left_ == 0) {
    // At the limit: one byte more tells whether the file went on.
    char probe;
    if (ReadSomeOnce(&probe, 1) == 1) byte_after_limit_ = static_cast<unsigned char>(probe);
    ended_ = true;
    return false;
  }
  buffer_.resize(piece_);
  const ssize_t n = ReadSomeOnce(buffer_.data(), std::min(left_, piece_));
  if (n < 0) error_ = errno;
  if (n <= 0) {
    ended_ = true;
    return false;
  }
  window_ = std::string_view(buffer_.data(), static_cast<std::size_t>(n));
  left_ -= window_.size();
  ++fills_;
  return true;
}

std::size_t BufferedReader::Take(void* data, std::size_t size) {
  std::size_t taken = 0;
  while (taken < size) {
    const std::string_view window = Window();
    if (window.empty()) break;
    const std::size_t part = std::min(window.size(), size - taken);
    std::memcpy(static_cast<char*>(data) + taken, window.data(), part);
    Consume(part);
    taken += part;
  }
  return taken;
}

void BufferedReader::Restart(std::uint64_t offset) {
  window_ = {};
  position_ = 0;
  ended_ = false;
  error_ = 0;
  if (from_memory_) {
    memory_start_ = static_cast<std::size_t>(std::min<std::uint64_t>(offset, memory_.size()));
    return;
  }
  if (lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
    error_ = errno;
    ended_ = true;
  }
}

}  // namespace tipview
