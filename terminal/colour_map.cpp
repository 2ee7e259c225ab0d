#include "colour_map.h"

namespace tipview {

namespace {

// CGA order (black, blue, green, cyan, red, magenta, brown, light grey) to ANSI order.
constexpr int kCgaToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int AnsiColour(int cga) {
  return kCgaToAnsi[cga & 7] + (cga & 8);
}

// Backgrounds a monochrome display shows as reverse video.
bool IsLightBackground(int cga_background) {
  return cga_background == 3 || cga_background == 6 || cga_background == 7;
}

}  // namespace

CellStyle StyleForAttribute(std::uint8_t attribute, ColourDepth depth) {
  const int cga_foreground = attribute & 0x0F;
  const int cga_background = (attribute >> 4) & 7;
  CellStyle style;
  style.blink = (attribute & 0x80) != 0;
  if (depth == ColourDepth::kMonochrome) {
    style.default_colours = true;
    style.bold = (cga_foreground & 8) != 0;
    style.underline = (cga_foreground & 7) == 1 && cga_background == 0;
    style.reverse = IsLightBackground(cga_background);
    return style;
  }
  if ((attribute & 0x7F) == 7) {
    style.default_colours = true;
    return style;
  }
  style.background = AnsiColour(cga_background);
  if (depth == ColourDepth::kSixteen) {
    style.foreground = AnsiColour(cga_foreground);
  } else {
    // Eight colours show the bright ones as bold.
    style.foreground = AnsiColour(cga_foreground & 7);
    style.bold = (cga_foreground & 8) != 0;
  }
  return style;
}

}  // namespace tipview
