#include "library_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "read_all.h"
#include "tip_library.h"
#include "write_all.h"

namespace tipview {

void AppendTipRecord(const SourceTip& tip, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + kTipRecordBytes, '\0');
  for (std::size_t i = 0; i < tip.size() && i < kTipLineCount; ++i) {
    const std::size_t length = std::min(tip[i].size(), kTipLineCapacity);
    char* stored = out.data() + start + i * kStoredLineBytes;
    stored[0] = static_cast<char>(length);
    tip[i].copy(stored + 1, length);
  }
}

std::string EncodeTipRecord(const SourceTip& tip) {
  std::string record;
  AppendTipRecord(tip, record);
  return record;
}

SourceTip RecordLines(const TipRecord& record) {
  TipLines lines;
  DecodeTipRecord(record, lines);
  SourceTip tip;
  for (const TipLine& line : lines) tip.emplace_back(line.View());
  while (!tip.empty() && tip.back().empty()) tip.pop_back();
  return tip;
}

LibraryReader::~LibraryReader() {
  if (fd_ >= 0) close(fd_);
}

std::string LibraryReader::Open(const std::string& path) {
  fd_ = path == "-" ? dup(STDIN_FILENO) : open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) return std::strerror(errno);
  struct stat info;
  if (fstat(fd_, &info) != 0) return std::strerror(errno);
  if (path == "-" && !S_ISREG(info.st_mode)) {
    // A stream is read once, into a scratch file that goes with the reader.
    std::FILE* scratch = std::tmpfile();
    if (scratch == nullptr) return std::strerror(errno);
    const int kept = dup(fileno(scratch));
    std::fclose(scratch);
    if (kept < 0) return std::strerror(errno);
    std::string piece(std::size_t{64} * 1024, '\0');
    for (;;) {
      const ssize_t n = read(fd_, piece.data(), piece.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        const int error = errno;
        close(kept);
        return std::strerror(error);
      }
      if (n == 0) break;
      if (const int error = WriteAll(std::string_view(piece.data(), static_cast<std::size_t>(n)),
                                     [kept](const char* data, std::size_t size, std::size_t) {
                                       return write(kept, data, size);
                                     })) {
        close(kept);
        return std::strerror(error);
      }
    }
    close(fd_);
    fd_ = kept;
    if (fstat(fd_, &info) != 0) return std::strerror(errno);
  }
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  records_ = static_cast<std::size_t>(TipCountForLength(info.st_size));
  trailing_ = static_cast<std::size_t>(info.st_size) % kTipRecordBytes;
  return {};
}

bool LibraryReader::LooksLikeText() const {
  char start[4096];
  ssize_t n;
  while ((n = pread(fd_, start, sizeof start, 0)) < 0 && errno == EINTR) {
  }
  if (n <= 0) return false;
  const std::string_view bytes(start, static_cast<std::size_t>(n));
  return bytes.find('\0') == std::string_view::npos && bytes.find('\n') != std::string_view::npos;
}

std::string LibraryReader::Read(std::size_t index, TipRecord& record) const {
  const ssize_t got =
      ReadAll(fd_, record.data(), record.size(), static_cast<off_t>(index * kTipRecordBytes));
  if (got < 0) return std::strerror(errno);
  if (static_cast<std::size_t>(got) < record.size()) return "the file has become shorter";
  return {};
}

}  // namespace tipview
