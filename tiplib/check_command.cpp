// tiplib check: what the viewer or extract would stumble on in a library.
#include <array>
#include <cstring>

#include "byte_blocks.h"
#include "commands.h"
#include "counted.h"
#include "cp437.h"
#include "library_reading.h"
#include "tip_layout.h"
#include "tip_library.h"
#include "tip_types.h"
#include "wording.h"

namespace tipview {

namespace {

// Code page 437's no-break space: extract gives it as U+00A0, which build takes for a space.
constexpr std::uint8_t kNoBreakSpace = 0xFF;

// Whether the `count` bytes at `bytes` are all zero.
bool AllZero(const std::uint8_t* bytes, std::size_t count) {
  std::uint64_t any = 0;
  if (!ForEachBlock(bytes, count, [&](std::uint64_t block) { any |= block; }))
    for (std::size_t at = 0; at < count; ++at) any |= bytes[at];
  return any == 0;
}

// Whether any of the `count` bytes at `bytes` is below the space or is 255: the high bit of
// each byte of a block below 32 survives `block - 32 each` masked by `~block`, and of each
// byte that is 255, the same of `~block` below 1.
bool AnyBelowSpaceOr255(const std::uint8_t* bytes, std::size_t count) {
  std::uint64_t found = 0;
  const bool blocks = ForEachBlock(bytes, count, [&](std::uint64_t block) {
    found |= ((block - kEachByte * ' ') & ~block) | ((~block - kEachByte) & block);
  });
  if (blocks) return (found & kHighBits) != 0;
  for (std::size_t at = 0; at < count; ++at)
    if (bytes[at] < ' ' || bytes[at] == kNoBreakSpace) return true;
  return false;
}

// What check finds in one record: each finding a line of its own on `out`, its place written
// only when there is something to say. Returns the number of findings.
int CheckRecord(const std::string& path, std::size_t index, const TipRecord& record, TextOut& out) {
  int findings = 0;
  auto record_place = [&]() -> TextOut& {
    ++findings;
    return out << path << ": record " << index + 1;
  };
  bool empty = true;
  for (std::size_t line = 0; line < kTipLineCount; ++line) {
    const std::uint8_t* stored = record.data() + line * kStoredLineBytes;
    auto place = [&]() -> TextOut& { return record_place() << " line " << line + 1 << ": "; };
    if (stored[0] > kTipLineCapacity) place() << "length byte " << int{stored[0]} << " over 80\n";
    const std::size_t length = std::min<std::size_t>(stored[0], kTipLineCapacity);
    if (length > 0) empty = false;
    if (length == 1 && stored[1] == '%')
      place() << "a line holding only %, which extract cannot give back\n";
    // Build writes zeros past a line's end: anything else there is lost on the way back.
    if (!AllZero(stored + 1 + length, kTipLineCapacity - length))
      place() << "bytes stored past the line's length of " << length
              << ", which extract drops (building its text gives zeros there)\n";
    // What the viewer or extract cannot take as text is below the space, and what does not
    // come back as stored is byte 255: most lines hold neither, told eight bytes at a time.
    if (!AnyBelowSpaceOr255(stored + 1, length)) continue;
    if (std::memchr(stored + 1, kNoBreakSpace, length) != nullptr)
      place() << "byte 255, a no-break space, which extract gives as U+00A0 and build stores "
                 "as a plain space (32)\n";
    std::array<bool, ' '> low_bytes{};
    for (std::size_t i = 1; i <= length; ++i)
      if (stored[i] < low_bytes.size()) low_bytes[stored[i]] = true;
    if (low_bytes[0]) place() << "a NUL byte, which extract cannot give back\n";
    for (std::size_t byte = 1; byte < low_bytes.size(); ++byte)
      if (low_bytes[byte] && IsScreenControl(static_cast<std::uint8_t>(byte)))
        place() << "byte " << byte << ", which the viewer acts on as a screen control\n";
  }
  if (empty) {
    record_place() << " is empty\n";
    return findings;
  }
  TipLines lines;
  DecodeTipRecord(record, lines);
  if (const std::size_t used = PageLinesPastWholeLines(lines); used > 0)
    record_place() << ": fills " << Counted(used, "page line", "page lines")
                   << "; the viewer shows 15 whole\n";
  return findings;
}

int Check(const NoOptions&, const Call& call) {
  if (call.positional.size() > 1) return call.Refuse(TooMany(call.positional, 1));
  LibraryReader library;
  if (const int status = OpenLibrary(call, library)) return status;
  TextOut& out = call.out;
  // A name from the command line, shown as a message shows it.
  const std::string path = LibraryShown(call.positional[0]);
  int findings = 0;
  out << path << ": " << Counted(library.records(), "record", "records") << "\n";
  if (library.records() == 0) {
    out << path << ": no whole record; the viewer stops with error 100\n";
    ++findings;
  }
  if (library.records() > kMostTips) {
    out << path << ": more than " << kMostTips
        << " records; the viewer's tip number is 16-bit, so its walk stops after record "
        << kMostTips << " and random draws past it fail\n";
    ++findings;
  }
  if (library.trailing() > 0) {
    out << path << ": trailing partial record of " << library.trailing() << " bytes, never shown\n";
    ++findings;
  }
  TipRecord record;
  for (std::size_t i = 0; i < library.records() && out; ++i) {
    if (!ReadRecord(library, path, i, record, call.err)) return tiplib_exit::kBadInput;
    findings += CheckRecord(path, i, record, out);
  }
  return findings == 0 ? tiplib_exit::kDone : tiplib_exit::kBadInput;
}

}  // namespace

const Command& CheckCommand() {
  static const Command command = DeclareCommand<NoOptions>(
      "check",
      {"LIB",
       "Reports the record count and what the viewer or extract would stumble on: a\n"
       "trailing partial record, length bytes over " +
           std::to_string(kTipLineCapacity) +
           ", empty records, bytes the viewer\n"
           "acts on as screen controls, lines extract cannot give back as stored, tips "
           "that\n"
           "do not fit a page, more than " +
           std::to_string(kMostTips) +
           " records. (Long words are a matter of the\n"
           "source: build warns of them.) Exits 0 when there is nothing to report, 1\n"
           "otherwise.\n"},
      {}, Check);
  return command;
}

}  // namespace tipview
