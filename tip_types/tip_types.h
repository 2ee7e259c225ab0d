#pragma once

// A tip as it is stored and held: its lines, the record they fill, and the page's colours.

#include <array>
#include <cstdint>

#include "short_string.h"

namespace tipview {

constexpr std::size_t kTipLineCount = 8;
constexpr std::size_t kTipLineCapacity = 80;
// A stored tip line: one length byte and 80 character bytes.
constexpr std::size_t kStoredLineBytes = kTipLineCapacity + 1;
constexpr std::size_t kTipRecordBytes = kTipLineCount * kStoredLineBytes;  // 648

// The viewer's tip number is 16-bit: past this many records its walk stops.
constexpr std::size_t kMostTips = 32767;

using TipLine = ShortString<kTipLineCapacity>;
// The eight lines of the current tip.
using TipLines = std::array<TipLine, kTipLineCount>;

// The page's colours, each as read from the settings file.
struct ColourSet {
  std::int16_t text_colour = 0;  // frame and tip body
  std::int16_t high_colour = 0;  // banner, version line and prompt
  std::int16_t back_colour = 0;  // background
  bool operator==(const ColourSet&) const = default;
};

}  // namespace tipview
