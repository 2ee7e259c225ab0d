/*
 * Hands out a text byte by byte: Peek shows the current byte, calling Fill for the next block once
 * a file's buffer is used up, and Advance may follow only a Peek that gave a byte, since it moves
 * position_ unchecked.
 */
#include "byte_reader.h"

#include <unistd.h>

#include <cerrno>

#include "file_layer.h"

namespace tipview {

namespace {
constexpr unsigned char kEndOfText = 26;
}

bool ByteReader::Fill() {
  if (ended_) return false;
  if (from_memory_) {
    ended_ = true;
    return false;
  }
  for (;;) {
    const std::size_t wanted = left_ < buffer_.size() ? left_ : buffer_.size();
    if (wanted == 0) {
      // At the limit: one byte more tells whether the file went on.
      char probe;
      ssize_t more;
      while ((more = read(fd_, &probe, 1)) < 0 && errno == EINTR) {
      }
      // Byte 26 right after the limit would have ended the text anyway, so it does not count as
      // cut.
      cut_ = more > 0 && probe != static_cast<char>(kEndOfText);
      ended_ = true;
      return false;
    }
    const ssize_t n = read(fd_, buffer_.data(), wanted);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error_ = errno;
    if (n <= 0) {
      ended_ = true;
      return false;
    }
    position_ = 0;
    length_ = static_cast<std::size_t>(n);
    // A read may give fewer bytes than wanted, so only those that came count against the limit.
    left_ -= length_;
    return true;
  }
}

int ByteReader::Peek() {
  if (ended_) return kEnd;
  if (from_memory_) {
    if (position_ >= memory_.size()) return kEnd;
  } else if (position_ >= length_ && !Fill()) {
    return kEnd;
  }
  const auto byte =
      static_cast<unsigned char>(from_memory_ ? memory_[position_] : buffer_[position_]);
  if (byte == kEndOfText) {
    ended_ = true;
    return kEnd;
  }
  return byte;
}

}  // namespace tipview
