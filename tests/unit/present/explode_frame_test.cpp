/*
 * Runs the frame animation on a scripted terminal that records the frames shown and the pauses
 * asked for. Most tests fill the screen with '#' first and then set the frame's colours, so a
 * cleared cell is known by its attribute and an untouched one by its character. The growth is read
 * from the recorded frames, and the finished border from the console's own screen after the call.
 * The caller keeps the border characters between calls, so some tests make several calls with the
 * same set.
 */
#include "explode_frame.h"

#include <gtest/gtest.h>

#include "screen_rows.h"
#include "scripted_terminal.h"
#include "test_support.h"

namespace tipview {
namespace {

using testing::RowText;
using testing::ScriptedTerminal;
using namespace std::chrono_literals;

// Background 1 times 16 plus foreground 15 gives 31, the colours that FillBackground leaves set.
constexpr std::uint8_t kFrameAttribute = 0x1F;  // white on blue

// Edges are inclusive and counted from 1: {10, 2, 53, 21} is 44 columns by 20 rows.
struct Rect {
  int left, top, right, bottom;
  bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

// The screen before the frame: '#' everywhere in attribute 7.
void FillBackground(Console& console) {
  console.WriteText(std::string(80 * 24, '#'));
  // One character short of a full row: 1,999 of the 2,000 cells are written, so the text stops
  // before the bottom-right corner.
  console.WriteText(std::string(79, '#'));
  console.MoveCursor(1, 1);
  // The colours change only after the text is out; set earlier, they would give the background the
  // frame's attribute and ClearedArea would find the whole screen.
  console.SetForeground(15);
  console.SetBackground(1);
}

// The rectangle of cells cleared in the frame's colours: what one animation step showed.
Rect ClearedArea(const TextScreen& screen) {
  // Starts inside out, beyond every edge, so the first matching cell sets all four sides. With no
  // match it comes back unchanged, which the last test takes to mean that nothing was drawn. The
  // result is a bounding box, so it does not show holes.
  Rect r{81, 26, 0, 0};
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      if (screen.AttributeAt(column, row) == kFrameAttribute) {
        r.left = std::min(r.left, column);
        r.top = std::min(r.top, row);
        r.right = std::max(r.right, column);
        r.bottom = std::max(r.bottom, row);
      }
  return r;
}

// Checks a finished border round the rectangle, in these six characters, blank inside.
void ExpectBorder(const TextScreen& screen, Rect r, const char* chars) {
  const auto at = [&](int column, int row) { return screen.CharAt(column, row); };
  // The order is top left, top right, bottom left, bottom right, horizontal, vertical. The cast
  // keeps codes above 127 from turning negative where char is signed.
  EXPECT_EQ(at(r.left, r.top), static_cast<std::uint8_t>(chars[0]));
  EXPECT_EQ(at(r.right, r.top), static_cast<std::uint8_t>(chars[1]));
  EXPECT_EQ(at(r.left, r.bottom), static_cast<std::uint8_t>(chars[2]));
  EXPECT_EQ(at(r.right, r.bottom), static_cast<std::uint8_t>(chars[3]));
  for (int column = r.left + 1; column < r.right; ++column) {
    EXPECT_EQ(at(column, r.top), static_cast<std::uint8_t>(chars[4])) << column;
    EXPECT_EQ(at(column, r.bottom), static_cast<std::uint8_t>(chars[4])) << column;
  }
  for (int row = r.top + 1; row < r.bottom; ++row) {
    EXPECT_EQ(at(r.left, row), static_cast<std::uint8_t>(chars[5])) << row;
    EXPECT_EQ(at(r.right, row), static_cast<std::uint8_t>(chars[5])) << row;
    // A failed ASSERT leaves only this helper; the calling test goes on.
    for (int column = r.left + 1; column < r.right; ++column) ASSERT_EQ(at(column, row), ' ');
  }
  for (int row = r.top; row <= r.bottom; ++row)
    for (int column = r.left; column <= r.right; ++column)
      ASSERT_EQ(screen.AttributeAt(column, row), kFrameAttribute);
}

constexpr const char* kDouble = "\xC9\xBB\xC8\xBC\xCD\xBA";
// The first code, 0xDA, is the 218 that a later test expects in top_left.
constexpr const char* kSingle = "\xDA\xBF\xC0\xD9\xC4\xB3";

TEST(ExplodeFrame, TheProgramsFrameGrowsInElevenStepsAndGetsADoubleBorder) {
  ScriptedTerminal terminal;
  Console console(terminal);
  FillBackground(console);
  FrameChars chars;
  ExplodeFrame(console, chars, 10, 2, 53, 21, 2);

  // Each step moves every side out by 2 columns or 1 row until that side reaches its limit. The
  // bottom stops first, at step 8, and the left side last: from 30 to 10 is ten moves after the
  // first step, hence eleven.
  const Rect steps[] = {{30, 11, 35, 14}, {28, 10, 37, 15}, {26, 9, 39, 16}, {24, 8, 41, 17},
                        {22, 7, 43, 18},  {20, 6, 45, 19},  {18, 5, 47, 20}, {16, 4, 49, 21},
                        {14, 3, 51, 21},  {12, 2, 53, 21},  {10, 2, 53, 21}};
  ASSERT_EQ(terminal.frames.size(), std::size(steps));
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_EQ(ClearedArea(terminal.frames[i].screen), steps[i]) << "step " << i + 1;
    // Each step is on the screen before its 10 ms pause, and the pauses keep their beat.
    EXPECT_EQ(terminal.sleeps[i] - terminal.frames[0].time, 10ms * static_cast<int>(i + 1));
  }
  const TextScreen& screen = console.Screen();
  ExpectBorder(screen, {10, 2, 53, 21}, kDouble);
  EXPECT_EQ(RowText(screen, 1), std::string(80, '#'));  // nothing outside it touched
  EXPECT_EQ(RowText(screen, 22), std::string(80, '#'));
  EXPECT_EQ(RowText(screen, 5, 1, 9), std::string(9, '#'));
  EXPECT_EQ(screen.CurrentWindow(), (TextScreen::Window{10, 2, 53, 21}));
  EXPECT_EQ(screen.Attribute(), kFrameAttribute);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 2);
}

TEST(ExplodeFrame, TheWholeScreenTakesTwentyStepsAndNeverScrolls) {
  ScriptedTerminal terminal;
  Console console(terminal);
  FillBackground(console);
  FrameChars chars;
  ExplodeFrame(console, chars, 1, 1, 80, 25, 2);
  // The left side has the longest way here too: from 39 to 1 is 38 columns, 19 moves of 2 after
  // the first step.
  EXPECT_EQ(terminal.frames.size(), 20u);
  EXPECT_EQ(ClearedArea(terminal.frames[0].screen), (Rect{39, 12, 44, 15}));
  ExpectBorder(console.Screen(), {1, 1, 80, 25}, kDouble);  // bottom-right corner included
}

TEST(ExplodeFrame, TheSmallestRectangleAndTheSingleStyle) {
  ScriptedTerminal terminal;
  Console console(terminal);
  FillBackground(console);
  FrameChars chars;
  // Three by three is the least size accepted: a border round a single blank cell, shown in one
  // step.
  ExplodeFrame(console, chars, 1, 1, 3, 3, 1);
  EXPECT_EQ(terminal.frames.size(), 1u);
  ExpectBorder(console.Screen(), {1, 1, 3, 3}, kSingle);
  EXPECT_EQ(console.Screen().CharAt(4, 1), '#');
}

TEST(ExplodeFrame, StylesOfZeroOrLessAnimateWithoutABorderAndKeepTheCharacters) {
  for (const std::int16_t style : {std::int16_t{0}, std::int16_t{-1}}) {
    ScriptedTerminal terminal;
    Console console(terminal);
    FillBackground(console);
    FrameChars chars;
    ExplodeFrame(console, chars, 1, 1, 3, 3, 1);  // choose the single set first
    ExplodeFrame(console, chars, 10, 2, 53, 21, style);
    // One step from the 3 by 3 frame and eleven from the large one.
    EXPECT_EQ(terminal.frames.size(), 12u);
    // The box spans both frames, since the small one in the corner keeps its attribute.
    EXPECT_EQ(ClearedArea(console.Screen()), (Rect{1, 1, 53, 21}));
    for (int row = 2; row <= 21; ++row)
      ASSERT_EQ(RowText(console.Screen(), row, 10, 53), std::string(44, ' '));
    EXPECT_EQ(chars.top_left, 218);  // left as the single set chose them
    // A style of 3 or more draws with the characters last chosen.
    ExplodeFrame(console, chars, 10, 2, 53, 21, 3);
    ExpectBorder(console.Screen(), {10, 2, 53, 21}, kSingle);
  }
}

TEST(ExplodeFrame, ASecondCallAnimatesAgainOverTheOldPage) {
  ScriptedTerminal terminal;
  Console console(terminal);
  FillBackground(console);
  FrameChars chars;
  ExplodeFrame(console, chars, 10, 2, 53, 21, 2);
  // The second call starts with this smaller window in force, yet its frame must still be placed
  // by screen coordinates.
  console.SetWindow(12, 3, 52, 20);
  console.WriteText("old page text");
  const std::size_t first = terminal.frames.size();
  ExplodeFrame(console, chars, 10, 2, 53, 21, 2);
  ASSERT_EQ(terminal.frames.size(), first + 11);
  // The first new step clears the middle; the old text around it is still there.
  EXPECT_EQ(RowText(terminal.frames[first].screen, 3, 12, 24), "old page text");
  EXPECT_EQ(RowText(terminal.frames[first].screen, 11, 30, 35), std::string(6, ' '));
  ExpectBorder(console.Screen(), {10, 2, 53, 21}, kDouble);
}

TEST(ExplodeFrame, RectanglesOutsideThePreconditionsDrawNothing) {
  // Each entry breaks one rule: left below 1, right past 80, top below 1, bottom past 25, only two
  // columns, only two rows, and left and right exchanged.
  const Rect bad[] = {{0, 2, 53, 21},  {10, 2, 81, 21}, {10, 0, 53, 21}, {10, 2, 53, 26},
                      {10, 2, 11, 21}, {10, 2, 53, 3},  {53, 2, 10, 21}};
  for (const Rect& r : bad) {
    ScriptedTerminal terminal;
    Console console(terminal);
    FillBackground(console);
    FrameChars chars;
    ExplodeFrame(console, chars, static_cast<std::int16_t>(r.left),
                 static_cast<std::int16_t>(r.top), static_cast<std::int16_t>(r.right),
                 static_cast<std::int16_t>(r.bottom), 2);
    EXPECT_TRUE(terminal.frames.empty()) << r;
    EXPECT_EQ(ClearedArea(console.Screen()), (Rect{81, 26, 0, 0})) << r;
  }
}

}  // namespace
}  // namespace tipview
