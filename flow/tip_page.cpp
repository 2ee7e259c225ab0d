/*
 * Draws one tip page straight onto the console. The tip is fetched before anything is drawn, then
 * the frame opens, and the text goes into a narrower window inside it. The colours, window and
 * cursor set on the screen govern the console writes that follow, so their order matters.
 */
#include "tip_page.h"

#include "explode_frame.h"
#include "tip_layout.h"
#include "tip_library.h"

namespace tipview {

namespace {

// Where the page stands on the 80x25 screen.
constexpr std::int16_t kFrameLeft = 10, kFrameTop = 2, kFrameRight = 53, kFrameBottom = 21;
constexpr std::int16_t kDoubleBorder = 2;
// The text window: the frame's inside less its leftmost column.
constexpr std::uint8_t kTextLeft = 12, kTextTop = 3, kTextRight = 52, kTextBottom = 20;
constexpr std::uint8_t kVersionRow = 17;

std::uint8_t Low8Bits(std::int16_t colour) {
  return static_cast<std::uint8_t>(colour & 0xFF);
}

}  // namespace

void DrawTipPage(RunState& state, Console& console) {
  FetchTip(state.library, state.RandomMode != 0, state.TipIndex, state.tip_lines);
  TextScreen& screen = console.Screen();
  screen.SetBackground(Low8Bits(state.colours.BackColour));
  screen.SetForeground(Low8Bits(state.colours.TextColour));
  ExplodeFrame(console, state.frame_chars, kFrameLeft, kFrameTop, kFrameRight, kFrameBottom,
               kDoubleBorder);
  // The frame drawing leaves its own rectangle as the window. This one is 41 columns wide, one
  // more than the longest page line.
  screen.SetWindow(kTextLeft, kTextTop, kTextRight, kTextBottom);
  screen.MoveCursor(1, 1);

  screen.SetForeground(Low8Bits(state.colours.HighColour));
  console.WriteText(kBanner);
  console.WriteNumber(state.TipIndex);
  console.WriteLineEnd();

  screen.SetForeground(Low8Bits(state.colours.TextColour));
  LayoutTip(state.tip_lines, state.page_lines);
  for (std::size_t k = 0; k < kBodyLinesShown; ++k) {
    console.WriteText(state.page_lines[k]);
    console.WriteLineEnd();
  }

  screen.SetForeground(Low8Bits(state.colours.HighColour));
  // The row counts within the text window: the banner takes row 1 and the body rows 2 to 17, so
  // this lands on the sixteenth body line.
  screen.MoveCursor(1, kVersionRow);
  console.WriteText(kVersionLabel);
  console.WriteText(kVersion);
  console.WriteLineEnd();
  console.WriteText(kPrompt);
}

}  // namespace tipview
