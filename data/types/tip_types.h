#pragma once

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

constexpr std::size_t kPageWidth = 40;
constexpr std::size_t kPageLineCount = 25;
// The layout keeps this much of a word; the rest of a longer one is lost.
constexpr std::size_t kWordCapacity = 25;
// Page lines 1 to 16 are shown; the version line stands over the sixteenth, so 15 show whole.
constexpr std::size_t kBodyLinesShown = 16;
constexpr std::size_t kWholeLinesShown = kBodyLinesShown - 1;

using TipLine = ShortString<kTipLineCapacity>;
// The eight lines of the current tip.
using TipLines = std::array<TipLine, kTipLineCount>;
// The tip set to width 40: entry k - 1 holds page line k.
using PageLines = std::array<ShortString<kPageWidth>, kPageLineCount>;

// The page's colours, each as read from the settings file.
struct ColourSet {
  std::int16_t text_colour = 0;  // frame and tip body
  std::int16_t high_colour = 0;  // banner, version line and prompt
  std::int16_t back_colour = 0;  // background
  bool operator==(const ColourSet&) const = default;
};

}  // namespace tipview
