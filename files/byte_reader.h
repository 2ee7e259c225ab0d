#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "buffered_reader.h"

namespace tipview {

// Bytes of a text file, one at a time, from a file or from memory. Byte 26 ends the text as
// the end of the file does: nothing at or after it is ever seen.
class ByteReader {
 public:
  static constexpr int kEnd = -1;

  explicit ByteReader(std::string_view bytes) : reader_(bytes) {}
  // Reads the file at most `limit` bytes far; past that the text reads as ended.
  explicit ByteReader(int fd, std::size_t limit = SIZE_MAX) : reader_(fd, kPiece, limit) {}

  // The next byte without consuming it, or kEnd. A read error is kept for Error().
  int Peek() {
    if (ended_) return kEnd;
    const std::string_view window = reader_.Window();
    if (window.empty()) return kEnd;
    const auto byte = static_cast<unsigned char>(window.front());
    if (byte == kEndOfText) {
      ended_ = true;
      return kEnd;
    }
    return byte;
  }
  void Advance() { reader_.Consume(1); }
  // 0, or the errno of a failed read.
  int Error() const { return reader_.Error(); }
  // Whether the limit has cut the file short: it goes on past what was read.
  bool Cut() const {
    const int next = reader_.ByteAfterLimit();
    return next != BufferedReader::kNothing && next != kEndOfText;
  }
  // The byte just past the limit, where Cut().
  int ByteAfterLimit() const { return reader_.ByteAfterLimit(); }

 private:
  static constexpr std::size_t kPiece = 4096;
  static constexpr unsigned char kEndOfText = 26;

  BufferedReader reader_;
  bool ended_ = false;
};

}  // namespace tipview
