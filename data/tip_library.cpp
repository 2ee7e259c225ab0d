#include "tip_library.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_layer.h"
#include "location_codes.h"
#include "random_draw.h"
#include "read_all.h"
#include "stop_with_error.h"

namespace tipview {

namespace {

// Location codes of the tests in the fetch: high word 0x0021, low word the site.
constexpr std::uint32_t kAtOpen = location::kLibraryOpen;
constexpr std::uint32_t kAtLength = location::kLibraryLength;
constexpr std::uint32_t kAtPosition = location::kLibraryPosition;
constexpr std::uint32_t kAtRead = location::kLibraryRead;
constexpr std::uint32_t kAtShortRead = location::kLibraryShortRead;
constexpr std::uint32_t kAtClose = location::kLibraryClose;

// The library as a person finds it: "tips.ran in /home/user".
std::string Where(const TipLibraryState& library) {
  return std::string(library.TipFileName.View()) + " in " + DisplayDirectory(library.directory);
}

// The stop for a record that is not there whole.
[[noreturn]] void NoWholeRecord(const TipLibraryState& library, std::int16_t TipIndex,
                                std::int32_t TipCount, std::uint32_t location) {
  std::string explanation = Where(library) + " has no whole tip record at " +
                            std::to_string(TipIndex) + " (it holds " + std::to_string(TipCount) +
                            ")";
  if (TipCount == 0)
    explanation += ": it is empty or shorter than one record; make it with 'tiplib build'";
  else if (TipIndex < 0 && TipCount > static_cast<std::int32_t>(kMostTips))
    explanation += ": the viewer numbers tips only up to 32767 (see 'tiplib check')";
  else if (TipIndex < 0)
    explanation += ": tipparam's first line names a tip before the first; set it to 0";
  StopWithError(error_number::kShortRecord, location, explanation);
}

// Reads record TipIndex into the buffer and the tip lines, then advances TipIndex.
void ReadTip(int fd, TipLibraryState& library, std::int32_t TipCount, std::int16_t& TipIndex,
             TipLines& tip_lines) {
  const std::int32_t position = static_cast<std::int32_t>(TipIndex) * 648;
  if (position < 0) NoWholeRecord(library, TipIndex, TipCount, kAtPosition);
  const ssize_t got =
      ReadAll(fd, library.RecordBuffer.data(), kTipRecordBytes, static_cast<off_t>(position));
  if (got < 0) {
    const int error = errno;
    StopWithError(ErrorNumberFor(error), kAtRead,
                  "cannot read " + Where(library) + ": " + SystemErrorInWords(error));
  }
  if (static_cast<std::size_t>(got) < kTipRecordBytes)
    NoWholeRecord(library, TipIndex, TipCount, kAtShortRead);
  DecodeTipRecord(library.RecordBuffer, tip_lines);
  TipIndex = static_cast<std::int16_t>(static_cast<std::uint16_t>(TipIndex) + 1u);
}

}  // namespace

std::int32_t TipCountForLength(std::int64_t file_length) {
  const std::int64_t count = file_length / static_cast<std::int64_t>(kTipRecordBytes);
  return count > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(count);
}

void ChooseTip(std::int32_t TipCount, bool RandomMode, std::uint32_t& RandomSeed,
               std::int16_t& TipIndex) {
  if (RandomMode) {
    const auto bound = static_cast<std::uint16_t>(TipCount & 0xFFFF);
    TipIndex = static_cast<std::int16_t>(RandomBelow(RandomSeed, bound));
  }
  if (static_cast<std::int32_t>(TipIndex) >= TipCount) TipIndex = 0;
}

void DecodeTipRecord(std::span<const std::uint8_t, kTipRecordBytes> record, TipLines& tip_lines) {
  for (std::size_t line = 0; line < kTipLineCount; ++line) {
    const std::uint8_t* stored = record.data() + line * kStoredLineBytes;
    const std::size_t length = stored[0] > kTipLineCapacity ? kTipLineCapacity : stored[0];
    tip_lines[line].Assign({reinterpret_cast<const char*>(stored + 1), length});
  }
}

void FetchTip(TipLibraryState& library, bool RandomMode, std::int16_t& TipIndex,
              TipLines& tip_lines) {
  DataFile file;
  int errno_value = 0;
  if (const int error = DataFile::Open(library.directory, library.TipFileName,
                                       DataFile::Access::kReadWrite, file, nullptr, &errno_value))
    StopWithError(error, kAtOpen,
                  OpenFailure(error, errno_value, library.TipFileName, library.directory,
                              "make one with 'tiplib build', or run 'tiplib "
                              "init' there for the sample library"));
  struct stat info;
  if (fstat(file.fd(), &info) != 0) {
    const int error = errno;
    StopWithError(
        ErrorNumberFor(error), kAtLength,
        "cannot learn the length of " + Where(library) + ": " + SystemErrorInWords(error));
  }
  const std::int32_t TipCount = TipCountForLength(info.st_size);
  ChooseTip(TipCount, RandomMode, library.RandomSeed, TipIndex);
  ReadTip(file.fd(), library, TipCount, TipIndex, tip_lines);
  if (const int error = file.Close())
    StopWithError(ErrorNumberFor(error), kAtClose,
                  "cannot close " + Where(library) + ": " + SystemErrorInWords(error));
}

}  // namespace tipview
