#pragma once

#include <cstdint>

#include "console.h"

namespace tipview {

// The six characters of a frame's border (code page 437), kept from call to call.
struct FrameChars {
  std::uint16_t top_left = 201;
  std::uint16_t top_right = 187;
  std::uint16_t bottom_left = 200;
  std::uint16_t bottom_right = 188;
  std::uint16_t horizontal = 205;
  std::uint16_t vertical = 186;
};

// Grows a blank window from the middle of the rectangle to its full size in 10 ms steps,
// then draws the border: style 2 double lines, style 1 single lines, 0 or less none, 3 or
// more the characters last chosen. On return the window is the rectangle and the attribute
// is unchanged. A rectangle off the screen or under 3 by 3 draws nothing.
void ExplodeFrame(Console& console, FrameChars& frame_chars, std::int16_t x1, std::int16_t y1,
                  std::int16_t x2, std::int16_t y2, std::int16_t style);

}  // namespace tipview
