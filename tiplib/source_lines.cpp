/*
 * Splits text from memory or a descriptor into numbered lines, one per call of Next. Next joins
 * pieces, which Fill reads for a descriptor, until a line feed or the end. Position and line
 * number carry over between calls.
 */
#include "source_lines.h"

#include <unistd.h>

#include <cerrno>

#include "interruption.h"

namespace tipview {

namespace {
constexpr std::size_t kPiece = std::size_t{64} * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
}  // namespace

bool SourceLines::Fill() {
  if (ended_) return false;
  if (from_memory_) {
    ended_ = true;
    return false;
  }
  buffer_.resize(kPiece);
  for (;;) {
    const ssize_t n = read(fd_, buffer_.data(), buffer_.size());
    // A signal that asks tiplib to stop ends the reading; any other read is made again.
    if (n < 0 && errno == EINTR && !Interruption::Pending()) continue;
    // A failed read ends the input as end of file does; only error_ tells them apart.
    if (n < 0) error_ = errno;
    if (n <= 0) {
      ended_ = true;
      return false;
    }
    position_ = 0;
    length_ = static_cast<std::size_t>(n);
    return true;
  }
}

bool SourceLines::Next(Line& line) {
  line.text.clear();
  line.length = 0;
  bool any = false;
  for (;;) {
    std::string_view piece;
    if (from_memory_) {
      if (ended_ || position_ >= memory_.size()) break;
      piece = memory_.substr(position_);
    } else {
      if (position_ >= length_ && !Fill()) break;
      piece = std::string_view(buffer_.data() + position_, length_ - position_);
    }
    if (at_start_) {
      at_start_ = false;
      if (piece.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        position_ += kByteOrderMark.size();
        continue;
      }
    }
    // Set only when bytes remain, so "a\n" gives one line, not an empty second.
    any = true;
    const std::size_t end = piece.find('\n');
    const std::string_view part = piece.substr(0, end);
    if (!saw_nul_ && part.find('\0') != std::string_view::npos) saw_nul_ = true;
    // Bytes past kKept are counted in length but not stored.
    const std::size_t room = kKept > line.text.size() ? kKept - line.text.size() : 0;
    line.text.append(part.substr(0, room));
    line.length += part.size();
    position_ += part.size();
    if (end != std::string_view::npos) {
      ++position_;  // the line feed
      break;
    }
  }
  if (!any) return false;
  // "a\r" becomes "a" with length 1; in a line cut short, the last kept byte may be a CR from its
  // middle, so it stays.
  if (!line.text.empty() && line.text.back() == '\r' && line.length == line.text.size()) {
    line.text.pop_back();
    --line.length;
  }
  line.number = ++number_;
  return true;
}

}  // namespace tipview
