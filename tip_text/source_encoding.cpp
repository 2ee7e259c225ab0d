#include "source_encoding.h"

#include <iconv.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "ascii.h"
#include "byte_blocks.h"
#include "error_words.h"
#include "safe_text.h"

namespace tipview {

namespace {

// What is read of the source at a time, before it is turned: small, as the reader behind
// holds a piece of the turned text.
constexpr std::size_t kPiece = std::size_t{16} * 1024;
// Enough of the start to tell a byte order mark and, by its NUL bytes, a text without one.
constexpr std::size_t kLookedAt = 512;

// The encoding a byte order mark at the start of `bytes` names, as iconv reads it with its
// mark, or nullptr. A UTF-8 mark is none to turn: the line reader passes over it.
const char* MarkedEncoding(std::string_view bytes) {
  if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)) ||
      bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
    return "UTF-32";
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return "UTF-16";
  return nullptr;
}

// What the NUL bytes of a text's start say of it: UTF-16 or UTF-32 of either order, where
// those places of each character that ASCII leaves zero are (nearly) all NUL and the place
// that holds the letter (nearly) never is; else nullptr.
const char* UnmarkedEncoding(std::string_view bytes) {
  auto nul_share = [&](std::size_t width, std::size_t place) {
    std::size_t nuls = 0, count = 0;
    for (std::size_t at = place; at < bytes.size(); at += width, ++count)
      nuls += bytes[at] == '\0' ? 1 : 0;
    return count == 0 ? 0.0 : static_cast<double>(nuls) / static_cast<double>(count);
  };
  if (bytes.size() < 8) return nullptr;
  auto zeros = [&](std::size_t width, std::size_t letter) {
    for (std::size_t place = 0; place < width; ++place) {
      const double share = nul_share(width, place);
      if (place == letter ? share > 0.1 : share < 0.9) return false;
    }
    return true;
  };
  if (zeros(4, 0)) return "utf-32le";
  if (zeros(4, 3)) return "utf-32be";
  if (zeros(2, 0)) return "utf-16le";
  if (zeros(2, 1)) return "utf-16be";
  return nullptr;
}

bool IsLatin1(const std::string& name) {
  for (const char* alias : {"latin1", "latin-1", "l1", "iso-8859-1", "iso8859-1", "iso_8859-1",
                            "iso88591", "iso-ir-100", "ibm819", "cp819", "csisolatin1"})
    if (AsciiEqualIgnoringCase(name.c_str(), alias)) return true;
  return false;
}

bool IsUtf8(const std::string& name) {
  return AsciiEqualIgnoringCase(name.c_str(), "utf-8") ||
         AsciiEqualIgnoringCase(name.c_str(), "utf8");
}

}  // namespace

SourceDecoder::SourceDecoder(int fd) : fd_(fd), in_(kPiece) {}

SourceDecoder::~SourceDecoder() {
  if (converter_ != nullptr) iconv_close(static_cast<iconv_t>(converter_));
}

bool SourceDecoder::ReadMore() {
  if (ended_) return false;
  // What is held moves to the front, so that a character cut by the end of a piece meets
  // the rest of it.
  if (in_start_ > 0) {
    std::memmove(in_.data(), in_.data() + in_start_, in_end_ - in_start_);
    in_end_ -= in_start_;
    in_start_ = 0;
  }
  const ssize_t got = read(fd_, in_.data() + in_end_, in_.size() - in_end_);
  if (got < 0) return false;  // errno set; EINTR: the reader asks again, or stops
  if (got == 0) ended_ = true;
  if (got > 0 && raw_utf8_)
    WatchRaw(std::string_view(in_.data() + in_end_, static_cast<std::size_t>(got)));
  in_end_ += static_cast<std::size_t>(got);
  return got > 0;
}

void SourceDecoder::WatchRaw(std::string_view bytes) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (raw_pending_ > 0) {
      if ((byte & 0xC0) != 0x80) {
        raw_utf8_ = false;
        return;
      }
      --raw_pending_;
      continue;
    }
    if (byte < 0x80) continue;
    raw_beyond_ascii_ = true;
    raw_pending_ = byte >= 0xC2 && byte < 0xE0   ? 1
                   : byte >= 0xE0 && byte < 0xF0 ? 2
                   : byte >= 0xF0 && byte < 0xF5 ? 3
                                                 : -1;
    if (raw_pending_ < 0) {
      raw_utf8_ = false;
      return;
    }
  }
}

Failure SourceDecoder::Start(const std::string& from) {
  // The first bytes: a pipe may give them a few at a time.
  while (in_end_ < kLookedAt && ReadMore()) {
  }
  if (!ended_ && in_end_ == 0 && errno != EINTR) return FailedNow();
  const std::string_view start(in_.data(), in_end_);
  if (!from.empty() && !IsUtf8(from))
    encoding_ = from;
  else if (from.empty())
    if (const char* marked = MarkedEncoding(start)) encoding_ = marked;
  if (encoding_.empty()) {
    unmarked_ = from.empty() ? UnmarkedEncoding(start.substr(0, kLookedAt)) : nullptr;
    return {};
  }
  if (IsLatin1(encoding_)) {
    latin1_ = true;
    return {};
  }
  const iconv_t converter = iconv_open("UTF-8", encoding_.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1))  // NOLINT: iconv's own way of saying so
    return FailedCall(EINVAL, 0,
                      "--from " + SafeText(encoding_) +
                          ": an encoding iconv does not know (iconv -l lists those it does)");
  converter_ = converter;
  return {};
}

long SourceDecoder::Read(char* data, std::size_t size) {
  if (converter_ != nullptr) return Turn(data, size);
  if (latin1_) return TurnLatin1(data, size);
  if (in_start_ < in_end_) {
    const std::size_t part = std::min(size, in_end_ - in_start_);
    std::memcpy(data, in_.data() + in_start_, part);
    in_start_ += part;
    return static_cast<long>(part);
  }
  if (ended_) return 0;
  return read(fd_, data, size);
}

long SourceDecoder::TurnLatin1(char* data, std::size_t size) {
  if (in_start_ == in_end_ && !ReadMore() && !ended_) return -1;  // a failed read, errno set
  std::size_t made = 0;
  while (in_start_ < in_end_ && made < size) {
    // A run of ASCII goes as it is, looked at eight bytes at a time.
    const char* from = in_.data() + in_start_;
    const std::size_t most = std::min(in_end_ - in_start_, size - made);
    std::size_t run = 0;
    if constexpr (kBlocksReadable)
      while (run + 8 <= most && (LoadBlock(from + run) & kHighBits) == 0) run += 8;
    while (run < most && static_cast<unsigned char>(from[run]) < 0x80) ++run;
    std::memcpy(data + made, from, run);
    made += run;
    in_start_ += run;
    if (in_start_ == in_end_ || made == size) break;
    if (made + 2 > size) {
      if (made > 0) break;
      errno = EINVAL;  // no room for a single character: no reader asks for so little
      return -1;
    }
    // Beyond ASCII: two bytes of UTF-8.
    const auto byte = static_cast<unsigned char>(in_[in_start_++]);
    data[made++] = static_cast<char>(0xC0 | (byte >> 6));
    data[made++] = static_cast<char>(0x80 | (byte & 0x3F));
  }
  return static_cast<long>(made);
}

long SourceDecoder::Turn(char* data, std::size_t size) {
  const auto converter = static_cast<iconv_t>(converter_);
  for (;;) {
    if (in_start_ == in_end_ && !ended_ && !ReadMore()) {
      if (!ended_) return -1;  // a failed read, errno set
    }
    char* to = data;
    std::size_t to_left = size;
    if (in_start_ == in_end_) {
      // The end: what the converter still holds (a shift state's end), once.
      if (!flushed_) {
        flushed_ = true;
        iconv(converter, nullptr, nullptr, &to, &to_left);
      }
      return static_cast<long>(size - to_left);
    }
    char* from = in_.data() + in_start_;
    std::size_t from_left = in_end_ - in_start_;
    const std::size_t result = iconv(converter, &from, &from_left, &to, &to_left);
    const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
    const std::size_t used = in_end_ - in_start_ - from_left;
    in_offset_ += used;
    in_start_ += used;
    const std::size_t made = size - to_left;
    const bool cut_at_end = error == EINVAL && ended_;
    if (error == EILSEQ || cut_at_end) {
      if (made > 0) return static_cast<long>(made);  // the good text first; the fault next
      failure_ = "not " + SafeText(encoding_) + " text at byte " + std::to_string(in_offset_ + 1) +
                 (cut_at_end ? " (a character cut short at the end)" : "") +
                 " (--from names the encoding the file is in)";
      errno = EILSEQ;
      return -1;
    }
    if (made > 0) return static_cast<long>(made);
    if (error == E2BIG) {  // no room for a single character: no reader asks for so little
      errno = EINVAL;
      return -1;
    }
    // Nothing made yet: a character cut by the end of the piece, or a mark taken alone.
    if (error == EINVAL && !ReadMore() && !ended_) return -1;
  }
}

}  // namespace tipview
