#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "failure.h"

namespace tipview {

// A source's bytes as UTF-8, a piece at a time as they are read: turned by iconv(3) from the
// encoding --from names, else from the one a UTF-16 or UTF-32 byte order mark at its start
// names (looked for in the first bytes read, so on a pipe as in a file), else passed on as
// they are. Nothing is copied whole anywhere: memory stays a piece whatever the source, and
// the reader behind it (its NUL check, its caps, the signals that stop tiplib) acts while
// the text is turned.
class SourceDecoder {
 public:
  explicit SourceDecoder(int fd);
  ~SourceDecoder();
  SourceDecoder(const SourceDecoder&) = delete;
  SourceDecoder& operator=(const SourceDecoder&) = delete;

  // Looks at the first bytes and decides the encoding: `from` where it is not empty (UTF-8
  // named so is none to turn). What is wrong, where something is: an encoding iconv does
  // not know, or a failed read.
  Failure Start(const std::string& from);
  // Up to `size` bytes of UTF-8 into `data`, as read(2) moves them: the count, 0 at the end,
  // -1 with errno set; EILSEQ where the text is not in its encoding, said by ReadFailure().
  long Read(char* data, std::size_t size);
  const std::string& ReadFailure() const { return failure_; }
  // The encoding the text is turned from, or empty.
  const std::string& Encoding() const { return encoding_; }
  // Where nothing is turned: what the NUL bytes of the first bytes say of a text with no
  // byte order mark, "utf-16le", "utf-16be", "utf-32le" or "utf-32be"; else nullptr.
  const char* Unmarked() const { return unmarked_; }
  // Turned from another encoding, though its bytes, all read, were valid UTF-8 with characters
  // beyond ASCII: it was most likely UTF-8 all along.
  bool TurnedUtf8BeyondAscii() const {
    return !encoding_.empty() && ended_ && raw_utf8_ && raw_beyond_ascii_ && raw_pending_ == 0;
  }

 private:
  // Reads more of the source after what is held in `in_`; false at its end.
  bool ReadMore();
  long Turn(char* data, std::size_t size);
  // Latin-1, the commonest of the 8-bit encodings, turned here: each byte is the code point
  // of its own value, which needs no converter loaded.
  long TurnLatin1(char* data, std::size_t size);

  int fd_;
  void* converter_ = nullptr;  // iconv's, where the text is turned by iconv
  bool latin1_ = false;        // where it is turned from Latin-1 here
  std::string encoding_;
  std::vector<char> in_;      // bytes read and not yet turned or handed on
  std::size_t in_start_ = 0;  // of those, the first not yet taken
  std::size_t in_end_ = 0;
  std::uint64_t in_offset_ = 0;  // in the source, of in_[in_start_]
  bool ended_ = false;           // the source has ended
  bool flushed_ = false;         // the converter's last bytes handed on
  const char* unmarked_ = nullptr;
  std::string failure_;
  // Of the bytes read, where they are turned: whether they are UTF-8 so far, hold a
  // character beyond ASCII, and how many continuation bytes the last one still wants.
  bool raw_utf8_ = true;
  bool raw_beyond_ascii_ = false;
  int raw_pending_ = 0;
  void WatchRaw(std::string_view bytes);
};

}  // namespace tipview
