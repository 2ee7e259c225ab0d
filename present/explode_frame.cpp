/*
 * Animates a window opening from the middle of a rectangle and then draws a border just inside its
 * edges. Each step sets a larger window, clears it and pauses; the last one leaves the window at
 * full size, and the border is drawn in coordinates relative to it.
 */
#include "explode_frame.h"

#include <string_view>

namespace tipview {

namespace {

constexpr FrameChars kDoubleLines{201, 187, 200, 188, 205, 186};
constexpr FrameChars kSingleLines{218, 191, 192, 217, 196, 179};
constexpr std::uint16_t kStepMilliseconds = 10;

void Put(Console& console, std::uint16_t ch) {
  const char byte = static_cast<char>(ch & 0xFF);
  console.WriteText(std::string_view(&byte, 1));
}

void DrawBorder(Console& console, const FrameChars& chars, int width, int height) {
  auto move = [&](int column, int row) {
    console.MoveCursor(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row));
  };
  // The sides also start one row high. With height 20 they fill rows 1 to 18 and the bottom edge
  // row 19; the inserted line moves them to 2 to 19 and 20, freeing row 1 for the top edge.
  for (int row = 1; row <= height - 2; ++row) {
    move(1, row);
    Put(console, chars.vertical);
  }
  // The bottom edge goes one row higher and is moved into place by the line insertion, so
  // nothing is ever written into the bottom-right cell, where a write would scroll.
  move(1, height - 1);
  Put(console, chars.bottom_left);
  for (int i = 0; i < width - 2; ++i) Put(console, chars.horizontal);
  for (int row = 1; row <= height - 2; ++row) {
    move(width, row);
    Put(console, chars.vertical);
  }
  move(width, height - 1);
  Put(console, chars.bottom_right);
  move(1, 1);
  console.InsertLine();
  move(1, 1);
  Put(console, chars.top_left);
  for (int i = 0; i < width - 2; ++i) Put(console, chars.horizontal);
  Put(console, chars.top_right);
}

}  // namespace

void ExplodeFrame(Console& console, FrameChars& frame_chars, std::int16_t x1, std::int16_t y1,
                  std::int16_t x2, std::int16_t y2, std::int16_t style) {
  if (x1 < 1 || x2 - x1 < 2 || x2 > TextScreen::kColumns || y1 < 1 || y2 - y1 < 2 ||
      y2 > TextScreen::kRows)
    return;
  // The midpoints, halves rounded away from zero.
  int cx1 = (x1 + x2 + 1) / 2;
  // For rows 2 to 21 this gives 12, so the window starts from rows 12 and 13.
  int cy1 = (y1 + y2 + 1) / 2;
  int cx2 = cx1 + 1;
  int cy2 = cy1 + 1;
  for (;;) {
    // Columns move by two and can overshoot by one, so they are clamped: with x1 at 10, 11 becomes
    // 9 and then 10. Rows move by one and need no clamp.
    if (cx1 > x1) cx1 -= 2;
    if (cx1 < x1) cx1 = x1;
    if (cy1 > y1) cy1 -= 1;
    if (cx2 < x2) cx2 += 2;
    if (cx2 > x2) cx2 = x2;
    if (cy2 < y2) cy2 += 1;
    console.SetWindow(static_cast<std::uint8_t>(cx1), static_cast<std::uint8_t>(cy1),
                      static_cast<std::uint8_t>(cx2), static_cast<std::uint8_t>(cy2));
    console.ClearWindow();
    console.Pause(kStepMilliseconds);
    if (cx1 == x1 && cx2 == x2 && cy1 == y1 && cy2 == y2) break;
  }
  if (style == 2) frame_chars = kDoubleLines;
  if (style == 1) frame_chars = kSingleLines;
  if (style <= 0) return;
  DrawBorder(console, frame_chars, x2 - x1 + 1, y2 - y1 + 1);
}

}  // namespace tipview
