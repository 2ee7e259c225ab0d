#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "buffered_reader.h"
#include "failure.h"
#include "tip_types.h"

namespace tipview {

using TipRecord = std::array<std::uint8_t, kTipRecordBytes>;

// A record's lines into `lines`: how many there are, trailing empty lines left out.
std::size_t RecordLines(const TipRecord& record, TipLines& lines);

// A tip library open for reading, record after record through one buffer: nothing of it is
// held but a piece of the file.
class LibraryReader {
 public:
  LibraryReader() = default;
  ~LibraryReader();
  LibraryReader(const LibraryReader&) = delete;
  LibraryReader& operator=(const LibraryReader&) = delete;

  // Opens `path` ("-": standard input, kept in a scratch file where it is a stream); what
  // failed, where it did (its words do not name the file).
  Failure Open(const std::string& path);
  // Whether the file reads as text (no NUL byte and a line end in its first 4 KiB), which
  // no library does: a tip never holds byte 10, and a short line's record has NUL padding.
  // Asked before the first record is read.
  bool LooksLikeText();
  // Whether the file is the index strfile makes beside a cookie file (its header and one
  // offset for each string and the end), which no library of a size that holds whole
  // records of 648 bytes is by chance of its first 24 bytes and its length together.
  bool LooksLikeStrfileIndex();
  std::size_t records() const { return records_; }
  std::size_t trailing() const { return trailing_; }  // bytes of a partial record at the end
  // Reads the next record: the first, or the one Seek named; what failed, where it did.
  Failure Next(TipRecord& record);
  // Puts the reading at record `index` (from 0).
  void Seek(std::size_t index);

 private:
  int fd_ = -1;
  std::optional<BufferedReader> reader_;
  std::size_t records_ = 0;
  std::size_t trailing_ = 0;
};

}  // namespace tipview
