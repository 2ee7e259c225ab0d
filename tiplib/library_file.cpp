#include "library_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "error_words.h"
#include "scratch_file.h"
#include "tip_library.h"
#include "write_all.h"

namespace tipview {

std::size_t RecordLines(const TipRecord& record, TipLines& lines) {
  DecodeTipRecord(record, lines);
  std::size_t used = lines.size();
  while (used > 0 && lines[used - 1].empty()) --used;
  return used;
}

LibraryReader::~LibraryReader() {
  if (fd_ >= 0) close(fd_);
}

namespace {
// A piece of the file holds this many whole records.
constexpr std::size_t kPiece = 101 * kTipRecordBytes;
constexpr std::size_t kLookedAt = 4096;

// Copies a stream to `kept` to its end; what failed, where it did: the scratch copy (a full
// folder) is told from the stream.
Failure CopyStream(int from, int kept) {
  BufferedReader stream(from, kPiece);
  for (std::string_view piece; !(piece = stream.Window()).empty(); stream.Consume(piece.size()))
    if (const int error = WriteAll(piece, [kept](const char* data, std::size_t size, std::size_t) {
          return write(kept, data, size);
        }))
      return ScratchFailure(error);
  if (stream.Error()) return FailedCall(stream.Error(), 0, SystemErrorInWords(stream.Error()));
  return {};
}

}  // namespace

Failure LibraryReader::Open(const std::string& path) {
  fd_ = path == "-" ? dup(STDIN_FILENO) : open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) return FailedNow();
  struct stat info;
  if (fstat(fd_, &info) != 0) return FailedNow();
  if (path == "-" && !S_ISREG(info.st_mode)) {
    // A stream is read once, into a scratch file that goes with the reader.
    const int kept = OpenScratchFile();
    if (kept < 0) return ScratchFailure(errno);
    if (Failure failure = CopyStream(fd_, kept)) {
      close(kept);
      return failure;
    }
    close(fd_);
    fd_ = kept;
    if (fstat(fd_, &info) != 0) return FailedNow();
  }
  if (!S_ISREG(info.st_mode)) return {error_number::kAccessDenied, 0, 0, "not a regular file"};
  records_ = static_cast<std::size_t>(TipCountForLength(info.st_size));
  trailing_ = static_cast<std::size_t>(info.st_size) % kTipRecordBytes;
  // Read whole from its start, as its record count is: standard input may stand part way in.
  reader_.emplace(fd_, kPiece);
  reader_->Restart(0);
  if (const int error = reader_->Error()) return FailedCall(error, 0, SystemErrorInWords(error));
  return {};
}

bool LibraryReader::LooksLikeText() {
  const std::string_view start = reader_->Window().substr(0, kLookedAt);
  if (start.empty() || start.find('\0') != std::string_view::npos ||
      start.find('\n') == std::string_view::npos)
    return false;
  // A library padded with blanks holds no NUL, and a line of 10 characters has a line feed
  // for its length: what a library is tells them apart, every stored line's length byte at
  // most 80, in one whole record at least. Text has letters above 80 at those places.
  if (records_ == 0) return true;
  for (std::size_t at = 0; at < start.size(); at += kStoredLineBytes)
    if (static_cast<unsigned char>(start[at]) > kTipLineCapacity) return true;
  return false;
}

bool LibraryReader::LooksLikeStrfileIndex() {
  // strfile's header, each field 32 bits big-endian: version, count of strings, longest and
  // shortest, flags; then the delimiter byte and three of padding; then count + 1 offsets.
  constexpr std::size_t kHeader = 24;
  const std::string_view start = reader_->Window();
  if (start.size() < kHeader) return false;
  auto field = [&](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
      value = value << 8 | static_cast<unsigned char>(start[at * 4 + i]);
    return value;
  };
  const std::uint32_t version = field(0), count = field(1), longest = field(2), shortest = field(3),
                      flags = field(4);
  const auto delimiter = static_cast<unsigned char>(start[20]);
  const std::uint64_t size = std::uint64_t{records_} * kTipRecordBytes + trailing_;
  return (version == 1 || version == 2) && shortest <= longest && flags < 16 && delimiter > ' ' &&
         delimiter < 0x7F && size == kHeader + (std::uint64_t{count} + 1) * 4;
}

Failure LibraryReader::Next(TipRecord& record) {
  if (reader_->Take(record.data(), record.size()) == record.size()) return {};
  if (const int error = reader_->Error()) return FailedCall(error, 0, SystemErrorInWords(error));
  return {error_number::kShortRecord, 0, 0, "the file has become shorter"};
}

void LibraryReader::Seek(std::size_t index) {
  reader_->Restart(std::uint64_t{index} * kTipRecordBytes);
}

}  // namespace tipview
