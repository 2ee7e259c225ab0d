#include "colour_map.h"

#include <gtest/gtest.h>

#include <utility>

namespace tipview {
namespace {

TEST(ColourMap, SixteenColoursInAnsiOrderWithDefaultsForAttributeSeven) {
  const CellStyle seven = StyleForAttribute(0x07, ColourDepth::kSixteen);
  EXPECT_TRUE(seven.default_colours);
  const CellStyle text = StyleForAttribute(0x1F, ColourDepth::kSixteen);  // white on blue
  EXPECT_FALSE(text.default_colours);
  EXPECT_EQ(text.foreground, 15);
  EXPECT_EQ(text.background, 4);
  const CellStyle brown = StyleForAttribute(0x46, ColourDepth::kSixteen);  // brown on red
  EXPECT_EQ(brown.foreground, 3);
  EXPECT_EQ(brown.background, 1);
  EXPECT_TRUE(StyleForAttribute(0x9E, ColourDepth::kSixteen).blink);
  // Black on black is explicit too, not the default colours.
  EXPECT_FALSE(StyleForAttribute(0x00, ColourDepth::kSixteen).default_colours);
}

TEST(ColourMap, EveryAttributeGetsColoursTheDepthHas) {
  for (const auto& [depth, foregrounds] :
       {std::pair{ColourDepth::kSixteen, 16}, std::pair{ColourDepth::kEight, 8}}) {
    for (int attribute = 0; attribute < 256; ++attribute) {
      const CellStyle style = StyleForAttribute(static_cast<std::uint8_t>(attribute), depth);
      EXPECT_EQ(style.default_colours, (attribute & 0x7F) == 7) << attribute;
      ASSERT_GE(style.foreground, 0);
      ASSERT_LT(style.foreground, foregrounds);
      ASSERT_GE(style.background, 0);
      ASSERT_LT(style.background, 8);
    }
  }
}

TEST(ColourMap, EightColoursShowBrightForegroundsAsBold) {
  const CellStyle yellow = StyleForAttribute(0x1E, ColourDepth::kEight);
  EXPECT_TRUE(yellow.bold);
  EXPECT_EQ(yellow.foreground, 3);
  EXPECT_EQ(yellow.background, 4);
  // Bright white on black is explicit too: bold light grey on black.
  const CellStyle white = StyleForAttribute(0x0F, ColourDepth::kEight);
  EXPECT_FALSE(white.default_colours);
  EXPECT_TRUE(white.bold);
  EXPECT_EQ(white.foreground, 7);
}

TEST(ColourMap, MonochromeAsAMonochromeDisplayShowsIt) {
  const CellStyle bright = StyleForAttribute(0x0F, ColourDepth::kMonochrome);
  EXPECT_TRUE(bright.bold);
  EXPECT_TRUE(bright.default_colours);
  EXPECT_TRUE(StyleForAttribute(0x01, ColourDepth::kMonochrome).underline);
  // The light backgrounds (cyan, brown, light grey) show as reverse video, the dark ones not.
  for (int background = 0; background < 8; ++background)
    EXPECT_EQ(
        StyleForAttribute(static_cast<std::uint8_t>(background << 4), ColourDepth::kMonochrome)
            .reverse,
        background == 3 || background == 6 || background == 7)
        << background;
  const CellStyle plain = StyleForAttribute(0x1F, ColourDepth::kMonochrome);
  EXPECT_FALSE(plain.reverse);
  EXPECT_FALSE(plain.underline);
  // Underline is foreground 1 (bright or not) on black, and nothing else.
  for (const int attribute : {0x01, 0x09, 0x81})
    EXPECT_TRUE(
        StyleForAttribute(static_cast<std::uint8_t>(attribute), ColourDepth::kMonochrome).underline)
        << attribute;
  for (const int attribute : {0x11, 0x41, 0x02, 0x03, 0x05, 0x00, 0x07})
    EXPECT_FALSE(
        StyleForAttribute(static_cast<std::uint8_t>(attribute), ColourDepth::kMonochrome).underline)
        << attribute;
}

}  // namespace
}  // namespace tipview
