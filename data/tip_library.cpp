/*
 * Fetches one tip from a file of fixed-size records and converts between stored records and lines
 * of text. FetchTip opens the library, works out the record count from the file's length, lets
 * ChooseTip settle the index and has ReadTip read and decode that record. The index is passed by
 * reference through these steps, so after a success the caller holds the number following the tip
 * just read. Failures are returned with the location code of the step that failed.
 */
#include "tip_library.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "data_file.h"
#include "error_numbers.h"
#include "error_words.h"
#include "failure.h"
#include "location_codes.h"
#include "paths.h"
#include "random_draw.h"
#include "read_all.h"
#include "safe_text.h"

namespace tipview {

namespace {

// The library as a person finds it: "tips.ran in /home/user".
std::string Where(const TipLibraryState& library) {
  return NameInDirectory(library.tip_file_name.View(), library.directory);
}

// The failure of a record that is not there whole.
Failure NoWholeRecord(const TipLibraryState& library, std::int16_t tip_index,
                      std::int32_t tip_count, std::uint32_t location) {
  std::string explanation = Where(library) + " has no whole tip record at " +
                            std::to_string(tip_index) + " (it holds " + std::to_string(tip_count) +
                            ")";
  // The order of the tests matters: an empty library is named first, whatever the index. A
  // negative index is put down to the numbering limit only when the library holds more than
  // kMostTips records, and to the settings file otherwise.
  if (tip_count == 0)
    explanation += ": it is empty or shorter than one record; make it with 'tiplib build'";
  else if (tip_index < 0 && tip_count > static_cast<std::int32_t>(kMostTips))
    explanation += ": the viewer numbers tips only up to 32767 (see 'tiplib check')";
  else if (tip_index < 0)
    explanation += ": tipparam's first line names a tip before the first; set it to 0";
  return {error_number::kShortRecord, 0, location, std::move(explanation)};
}

// Reads record tip_index into the buffer and the tip lines, then advances tip_index.
Failure ReadTip(int fd, TipLibraryState& library, std::int32_t tip_count, std::int16_t& tip_index,
                TipLines& tip_lines) {
  // Records lie end to end, so with 648 bytes each, index 2 starts at byte 1296. A negative index
  // gives a negative position, which is refused before any read.
  const std::int32_t position =
      static_cast<std::int32_t>(tip_index) * static_cast<std::int32_t>(kTipRecordBytes);
  if (position < 0) return NoWholeRecord(library, tip_index, tip_count, location::kLibraryPosition);
  const ssize_t got =
      ReadAll(fd, library.record_buffer.data(), kTipRecordBytes, static_cast<off_t>(position));
  if (got < 0) {
    // Saved at once, because building the message makes calls that may change errno.
    const int error = errno;
    return FailedCall(error, location::kLibraryRead,
                      "cannot read " + Where(library) + ": " + SystemErrorInWords(error));
  }
  // Reading past the end also lands here: an empty library yields 0 bytes for record 0.
  if (static_cast<std::size_t>(got) < kTipRecordBytes)
    return NoWholeRecord(library, tip_index, tip_count, location::kLibraryShortRead);
  // Decoding waits for a whole record, so a failed read leaves the caller's tip lines as they
  // were.
  DecodeTipRecord(library.record_buffer, tip_lines);
  // The step wraps from 32767 to -32768. In sequential mode ChooseTip keeps that negative index,
  // and the next ReadTip refuses it.
  tip_index = static_cast<std::int16_t>(static_cast<std::uint16_t>(tip_index) + 1u);
  return {};
}

}  // namespace

std::int32_t TipCountForLength(std::int64_t file_length) {
  // The division drops a partial record at the end: 1300 bytes count as 2 records of 648.
  const std::int64_t count = file_length / static_cast<std::int64_t>(kTipRecordBytes);
  return count > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(count);
}

void ChooseTip(std::int32_t tip_count, bool random_mode, std::uint32_t& random_seed,
               std::int16_t& tip_index) {
  if (random_mode) {
    const auto bound = static_cast<std::uint16_t>(tip_count & 0xFFFF);
    tip_index = static_cast<std::int16_t>(RandomBelow(random_seed, bound));
  }
  // This takes the sequence back to the start: after the last of 10 tips the index is 10 and
  // becomes 0. With no records it also becomes 0, and ReadTip then reports the empty library.
  if (static_cast<std::int32_t>(tip_index) >= tip_count) tip_index = 0;
}

void DecodeTipRecord(std::span<const std::uint8_t, kTipRecordBytes> record, TipLines& tip_lines) {
  for (std::size_t line = 0; line < kTipLineCount; ++line) {
    const std::uint8_t* stored = record.data() + line * kStoredLineBytes;
    // The cap keeps the text within its own line's slot: a length byte of 200 is taken as 80.
    const std::size_t length = stored[0] > kTipLineCapacity ? kTipLineCapacity : stored[0];
    tip_lines[line].Assign({reinterpret_cast<const char*>(stored + 1), length});
  }
}

void AppendTipRecord(std::span<const std::string> lines, std::string& out) {
  const std::size_t start = out.size();
  // Zero filling makes each line not given an empty one, with length byte 0, and leaves no stray
  // bytes after short lines. The pointer into the string is taken only after this, since resizing
  // may move its storage.
  out.resize(start + kTipRecordBytes, '\0');
  for (std::size_t i = 0; i < lines.size() && i < kTipLineCount; ++i) {
    const std::size_t length = std::min(lines[i].size(), kTipLineCapacity);
    char* stored = out.data() + start + i * kStoredLineBytes;
    stored[0] = static_cast<char>(length);
    lines[i].copy(stored + 1, length);
  }
}

std::string EncodeTipRecord(std::span<const std::string> lines) {
  std::string record;
  AppendTipRecord(lines, record);
  return record;
}

Failure FetchTip(TipLibraryState& library, bool random_mode, std::int16_t& tip_index,
                 TipLines& tip_lines) {
  DataFile file;
  if (Failure failure = DataFile::Open(library.directory, library.tip_file_name,
                                       DataFile::Access::kReadWrite, file, nullptr,
                                       "make one with 'tiplib build', or run 'tiplib "
                                       "init' there for the sample library")) {
    // The viewer opens its library to read and write, as it always has: one the user may
    // not write (an installed one) is used through a copy of their own.
    if (failure.number == error_number::kAccessDenied)
      failure.what +=
          "; to use a library you may not write, copy it into a directory of your "
          "own: tiplib init ~/.tips && cp " +
          ShellWord(JoinPath(DisplayDirectory(library.directory),
                             std::string(library.tip_file_name.View()))) +
          " ~/.tips/ && TIPVIEW_DIR=~/.tips tipview";
    failure.step = location::kLibraryOpen;
    return failure;
  }
  struct stat info;
  if (fstat(file.fd(), &info) != 0) {
    const int error = errno;
    return FailedCall(
        error, location::kLibraryLength,
        "cannot learn the length of " + Where(library) + ": " + SystemErrorInWords(error));
  }
  const std::int32_t tip_count = TipCountForLength(info.st_size);
  ChooseTip(tip_count, random_mode, library.random_seed, tip_index);
  if (Failure failure = ReadTip(file.fd(), library, tip_count, tip_index, tip_lines))
    return failure;
  // A failed close is returned as a failure even though the tip lines are already filled and the
  // index already advanced.
  Failure failure = file.Close();
  if (failure) failure.step = location::kLibraryClose;
  return failure;
}

}  // namespace tipview
