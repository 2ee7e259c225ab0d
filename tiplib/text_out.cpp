#include "text_out.h"

#include <unistd.h>

#include <cerrno>

#include "safe_text.h"

namespace tipview {

namespace {

// Gathered output is handed on once it reaches this: large writes, bounded memory.
constexpr std::size_t kPieceBytes = std::size_t{64} * 1024;

}  // namespace

TextOut::TextOut(int fd, Lines lines, bool utf8) : fd_(fd), lines_(lines), utf8_(utf8) {}

TextOut::~TextOut() {
  Flush();
}

TextOut& TextOut::operator<<(std::string_view text) {
  if (lines_ == Lines::kAsWritten) {
    if (fd_ >= 0) {
      // One piece of room, made once: what would not fit goes out first, and text larger
      // than a piece goes out as it is.
      if (gathered_.size() + text.size() > kPieceBytes) Flush();
      if (text.size() >= kPieceBytes) {
        Hand(text);
        return *this;
      }
      if (gathered_.capacity() < kPieceBytes) gathered_.reserve(kPieceBytes);
    }
    gathered_ += text;
    return *this;
  }
  for (std::size_t end; (end = text.find('\n')) != std::string_view::npos;) {
    line_ += text.substr(0, end);
    gathered_ += SafeText(line_, utf8_);
    gathered_ += '\n';
    line_.clear();
    text.remove_prefix(end + 1);
    // A message line is seen as soon as it is whole.
    if (fd_ >= 0) Flush();
  }
  line_ += text;
  return *this;
}

void TextOut::Hand(std::string_view text) {
  while (!text.empty() && error_ == 0) {
    const ssize_t n = write(fd_, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = n < 0 ? errno : EIO;
      break;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool TextOut::Flush() {
  if (fd_ < 0) {
    // Kept whole: a line not yet ended is shown as it stands.
    if (!line_.empty()) gathered_ += SafeText(line_, utf8_);
    line_.clear();
    return true;
  }
  if (!line_.empty()) {
    gathered_ += SafeText(line_, utf8_);
    line_.clear();
  }
  Hand(gathered_);
  gathered_.clear();
  return error_ == 0;
}

}  // namespace tipview
