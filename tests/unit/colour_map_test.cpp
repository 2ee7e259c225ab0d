/*
 * Checks how a text-mode attribute byte becomes a terminal style at each colour depth: sixteen
 * colours, eight, and monochrome. The tests pin chosen attributes to exact colours and flags, and
 * one goes through all 256 bytes to check the colour pair numbers.
 */
#include "colour_map.h"

#include <gtest/gtest.h>

#include <set>

namespace tipview {
namespace {

TEST(ColourMap, SixteenColoursInAnsiOrderWithDefaultsForAttributeSeven) {
  const CellStyle seven = StyleForAttribute(0x07, ColourDepth::kSixteen);
  EXPECT_TRUE(seven.default_colours);
  EXPECT_EQ(seven.pair, 0);
  // The low four bits, 15, are the foreground. The background bits give 1, blue in the attribute's
  // order, which ANSI numbers 4.
  const CellStyle text = StyleForAttribute(0x1F, ColourDepth::kSixteen);  // white on blue
  EXPECT_FALSE(text.default_colours);
  EXPECT_EQ(text.foreground, 15);
  EXPECT_EQ(text.background, 4);
  // Red and blue swap places in ANSI order: foreground 6 becomes 3 and background 4 becomes 1.
  const CellStyle brown = StyleForAttribute(0x46, ColourDepth::kSixteen);  // brown on red
  EXPECT_EQ(brown.foreground, 3);
  EXPECT_EQ(brown.background, 1);
  // 0x9E has the top bit set, which means blink here, not a bright background.
  EXPECT_TRUE(StyleForAttribute(0x9E, ColourDepth::kSixteen).blink);
  // Black on black is explicit too, not the default colours.
  EXPECT_FALSE(StyleForAttribute(0x00, ColourDepth::kSixteen).default_colours);
}

TEST(ColourMap, EveryAttributeGetsAPairThatExists) {
  for (const ColourDepth depth : {ColourDepth::kSixteen, ColourDepth::kEight}) {
    std::set<std::pair<int, int>> colours_of_pair[256];
    for (int attribute = 0; attribute < 256; ++attribute) {
      const CellStyle style = StyleForAttribute(static_cast<std::uint8_t>(attribute), depth);
      ASSERT_GE(style.pair, 0);
      // The bound is inclusive because pair 0 stands for the default colours and the others count
      // from 1.
      ASSERT_LE(style.pair, ColourPairsNeeded(depth));
      if (style.pair > 0) colours_of_pair[style.pair].insert({style.foreground, style.background});
    }
    for (const auto& colours : colours_of_pair)
      EXPECT_LE(colours.size(), 1u);  // one meaning per pair
  }
}

TEST(ColourMap, EightColoursShowBrightForegroundsAsBold) {
  // Foreground 14 is 8 + 6: the 8 becomes bold, and the 6 becomes ANSI 3.
  const CellStyle yellow = StyleForAttribute(0x1E, ColourDepth::kEight);
  EXPECT_TRUE(yellow.bold);
  EXPECT_EQ(yellow.foreground, 3);
  EXPECT_EQ(yellow.background, 4);
  EXPECT_EQ(StyleForAttribute(0x07, ColourDepth::kEight).pair, 0);
}

TEST(ColourMap, MonochromeAsAMonochromeDisplayShowsIt) {
  const CellStyle bright = StyleForAttribute(0x0F, ColourDepth::kMonochrome);
  EXPECT_TRUE(bright.bold);
  EXPECT_TRUE(bright.default_colours);
  EXPECT_TRUE(StyleForAttribute(0x01, ColourDepth::kMonochrome).underline);
  EXPECT_TRUE(StyleForAttribute(0x70, ColourDepth::kMonochrome).reverse);
  // A coloured background alone does not reverse: 0x1F shows as plain text, unlike 0x70.
  const CellStyle plain = StyleForAttribute(0x1F, ColourDepth::kMonochrome);
  EXPECT_FALSE(plain.reverse);
  EXPECT_FALSE(plain.underline);
}

}  // namespace
}  // namespace tipview
