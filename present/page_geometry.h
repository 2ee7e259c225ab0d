#pragma once

#include <array>
#include <cstddef>

#include "short_string.h"

namespace tipview {

// The page a tip is set on: its width and lines, the part shown.
constexpr std::size_t kPageWidth = 40;
constexpr std::size_t kPageLineCount = 25;
// The layout keeps this much of a word; the rest of a longer one is lost.
constexpr std::size_t kWordCapacity = 25;
// Page lines 1 to 16 are shown; the version line stands over the sixteenth, so 15 show whole.
constexpr std::size_t kBodyLinesShown = 16;
constexpr std::size_t kWholeLinesShown = kBodyLinesShown - 1;

// The tip set to width 40: entry k - 1 holds page line k.
using PageLines = std::array<ShortString<kPageWidth>, kPageLineCount>;

}  // namespace tipview
