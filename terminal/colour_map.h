#pragma once

#include <cstdint>

namespace tipview {

// How many colours the terminal can show.
enum class ColourDepth { kMonochrome, kEight, kSixteen };

// How one PC attribute byte is drawn on a terminal.
struct CellStyle {
  bool default_colours = false;  // the terminal's own foreground and background
  int foreground = 0;            // ANSI colour number, 0-15 (0-7 with kEight)
  int background = 0;            // ANSI colour number, 0-7
  bool bold = false;
  bool blink = false;
  bool underline = false;
  bool reverse = false;
};

// The style of a PC attribute: CGA colours in ANSI order, attribute 7 in the terminal's
// default colours so light terminals get no black slab, bit 7 as blink.
CellStyle StyleForAttribute(std::uint8_t attribute, ColourDepth depth);

}  // namespace tipview
