#include "library_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tip_library.h"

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
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) return std::strerror(errno);
  struct stat info;
  if (fstat(fd_, &info) != 0) return std::strerror(errno);
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  records_ = static_cast<std::size_t>(info.st_size) / kTipRecordBytes;
  trailing_ = static_cast<std::size_t>(info.st_size) % kTipRecordBytes;
  return {};
}

std::string LibraryReader::Read(std::size_t index, TipRecord& record) const {
  std::size_t got = 0;
  while (got < record.size()) {
    const ssize_t n = pread(fd_, record.data() + got, record.size() - got,
                            static_cast<off_t>(index * kTipRecordBytes + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::strerror(errno);
    if (n == 0) return "the file has become shorter";
    got += static_cast<std::size_t>(n);
  }
  return {};
}

}  // namespace tipview
