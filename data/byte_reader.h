#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tipview {

// Bytes of a text file, one at a time, from a file or from memory. Byte 26 ends the text as
// the end of the file does: nothing at or after it is ever seen.
class ByteReader {
 public:
  static constexpr int kEnd = -1;

  explicit ByteReader(std::string_view bytes) : memory_(bytes), from_memory_(true) {}
  // Reads the file at most `limit` bytes far; past that the text reads as ended.
  explicit ByteReader(int fd, std::size_t limit = SIZE_MAX) : fd_(fd), left_(limit) {}

  // The next byte without consuming it, or kEnd. A read error is kept for Error().
  int Peek();
  void Advance() { ++position_; }
  // 0, or the errno of a failed read.
  int Error() const { return error_; }
  // Whether the limit has cut the file short: it goes on past what was read.
  bool Cut() const { return cut_; }

 private:
  bool Fill();

  std::string_view memory_;
  bool from_memory_ = false;
  int fd_ = -1;
  std::array<char, 4096> buffer_{};
  std::size_t position_ = 0;  // in the current buffer (or in memory)
  std::size_t length_ = 0;
  std::size_t left_ = SIZE_MAX;  // bytes of the file still to be read
  bool ended_ = false;
  int error_ = 0;
  bool cut_ = false;
};

}  // namespace tipview
