#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "failure.h"
#include "short_string.h"
#include "tip_types.h"

namespace tipview {

// The tip library's name, looked up without regard to letter case.
inline constexpr const char* kTipFileName = "tips.ran";

// What the tip fetch keeps across pages.
struct TipLibraryState {
  ShortString<20> tip_file_name;  // kTipFileName
  std::string directory;          // where the library is looked up; the current one when empty
  std::uint32_t random_seed = 0;
  std::array<std::uint8_t, kTipRecordBytes> record_buffer{};
};

// The number of whole records in a library of this many bytes.
std::int32_t TipCountForLength(std::int64_t file_length);

// Chooses the record to show: a random one in random mode, and record 0 for an index that
// is not below the count. A negative index is left as it is.
void ChooseTip(std::int32_t tip_count, bool random_mode, std::uint32_t& random_seed,
               std::int16_t& tip_index);

// The eight lines of a stored record, each length byte capped at 80.
void DecodeTipRecord(std::span<const std::uint8_t, kTipRecordBytes> record, TipLines& tip_lines);
// The record of a tip's lines, appended to `out`: eight length bytes, each followed by 80
// character bytes; what lies past eight lines or 80 characters is not stored.
void AppendTipRecord(std::span<const std::string> lines, std::string& out);
std::string EncodeTipRecord(std::span<const std::string> lines);

// Opens the library, chooses and reads the record, advances tip_index past it and closes the
// library again. A failure's step is the location code the run stops with.
Failure FetchTip(TipLibraryState& library, bool random_mode, std::int16_t& tip_index,
                 TipLines& tip_lines);

}  // namespace tipview
