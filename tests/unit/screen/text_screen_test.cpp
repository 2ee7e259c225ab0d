/*
 * Drives an 80 by 25 TextScreen through its window, cursor, writing, clearing and colour calls,
 * then reads back row text, attribute bytes and cursor positions. Two coordinate systems meet
 * here, both counted from 1: RowText, AttributeAt and SetWindow take screen positions, while
 * MoveCursor, CursorRow and CursorColumn are relative to the current window. An accepted SetWindow
 * also sends the cursor home, so a test sets its window before it places the cursor. Every test
 * builds its own screen, so nothing carries over between them.
 */
#include "text_screen.h"

#include <gtest/gtest.h>

#include "screen_rows.h"
#include "test_support.h"

namespace tipview {
namespace {

using testing::RowText;

TEST(TextScreen, StartsBlankWithTheWholeScreenAsWindow) {
  TextScreen screen;
  EXPECT_EQ(screen.CurrentWindow(), (TextScreen::Window{1, 1, 80, 25}));
  EXPECT_EQ(screen.Attribute(), 7);
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorColumn(), 1);
  // Cells are pairs of bytes, the character and then its attribute, hence the step of two. ASSERT
  // stops at the first wrong cell instead of reporting each one.
  for (std::size_t i = 0; i < TextScreen::kCellBytes; i += 2) {
    ASSERT_EQ(screen.ScreenCells()[i], ' ');
    ASSERT_EQ(screen.ScreenCells()[i + 1], 7);
  }
}

TEST(TextScreen, SetWindowRefusesRectanglesOffTheScreenOrInsideOut) {
  struct Case {
    int x1, y1, x2, y2;
    bool accepted;
  };
  // Corners are inclusive, so 5,5,5,5 is a valid window of one cell. Each refused rectangle breaks
  // a single limit, so a missing check shows up as one failing case.
  const Case cases[] = {{1, 1, 80, 25, true},  {5, 5, 5, 5, true},    {0, 1, 10, 10, false},
                        {1, 0, 10, 10, false}, {1, 1, 81, 10, false}, {1, 1, 10, 26, false},
                        {10, 1, 9, 10, false}, {1, 10, 10, 9, false}};
  for (const Case& c : cases) {
    TextScreen screen;
    // A window and cursor away from their defaults make a refusal visible: the old rectangle and
    // column 3 must both survive, whereas an accepted window puts the cursor in column 1.
    screen.SetWindow(20, 5, 30, 8);
    screen.MoveCursor(3, 2);
    screen.SetWindow(static_cast<std::uint8_t>(c.x1), static_cast<std::uint8_t>(c.y1),
                     static_cast<std::uint8_t>(c.x2), static_cast<std::uint8_t>(c.y2));
    const TextScreen::Window expected =
        c.accepted ? TextScreen::Window{c.x1, c.y1, c.x2, c.y2} : TextScreen::Window{20, 5, 30, 8};
    EXPECT_EQ(screen.CurrentWindow(), expected)
        << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
    EXPECT_EQ(screen.CursorColumn(), c.accepted ? 1 : 3);
  }
}

TEST(TextScreen, MoveCursorIsWindowRelativeAndIgnoredOutside) {
  TextScreen screen;
  // This window is 10 columns by 4 rows, so its cell 10,4 is screen column 11 + 10 - 1 = 20 and
  // screen row 3 + 4 - 1 = 6.
  screen.SetWindow(11, 3, 20, 6);
  screen.MoveCursor(10, 4);
  EXPECT_EQ(screen.CursorScreenColumn(), 20);
  EXPECT_EQ(screen.CursorScreenRow(), 6);
  // Each target is just one step outside. The move is dropped whole rather than clamped: clamping
  // 0,1 would leave the cursor at 1,1 and not at 10,4.
  screen.MoveCursor(11, 1);
  screen.MoveCursor(1, 5);
  screen.MoveCursor(0, 1);
  EXPECT_EQ(screen.CursorColumn(), 10);
  EXPECT_EQ(screen.CursorRow(), 4);
}

TEST(TextScreen, TextWrapsAtTheWindowEdgeAndScrollsOnlyTheWindow) {
  TextScreen screen;
  screen.WriteText(std::string(80, '#'));  // a row outside the window stays put
  // Five columns by two rows: eight letters fill the first row and three cells of the second.
  screen.SetWindow(11, 3, 15, 4);
  screen.WriteText("abcdefgh");
  EXPECT_EQ(RowText(screen, 3, 11, 15), "abcde");
  EXPECT_EQ(RowText(screen, 4, 11, 15), "fgh  ");
  // Writing the last cell of the last row scrolls at once.
  screen.WriteText("ij");
  EXPECT_EQ(RowText(screen, 3, 11, 15), "fghij");
  EXPECT_EQ(RowText(screen, 4, 11, 15), "     ");
  EXPECT_EQ(screen.CursorRow(), 2);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(RowText(screen, 1), std::string(80, '#'));
  EXPECT_EQ(RowText(screen, 3, 1, 10), std::string(10, ' '));
  EXPECT_EQ(RowText(screen, 3, 16, 20), std::string(5, ' '));
}

TEST(TextScreen, ControlCharactersMoveTheCursorAndBeep) {
  TextScreen screen;
  screen.SetWindow(1, 1, 10, 3);
  screen.WriteText("ab\bX");  // backspace: back one column
  EXPECT_EQ(RowText(screen, 1, 1, 3), "aX ");
  // The cursor stood in column 3. After the return both backspaces have nowhere to go, so Y
  // replaces the a.
  screen.WriteText("\r\b\bY");  // carriage return; backspace stops at column 1
  EXPECT_EQ(RowText(screen, 1, 1, 3), "YX ");
  screen.WriteText("\nZ");  // line feed: down one row, same column
  EXPECT_EQ(RowText(screen, 2, 1, 3), " Z ");
  screen.WriteText("\a\a");
  // Taking the beeps also resets the count, so the second call gives 0.
  EXPECT_EQ(screen.TakeBeeps(), 2);
  EXPECT_EQ(screen.TakeBeeps(), 0);
  EXPECT_EQ(RowText(screen, 2, 1, 4), " Z  ");  // a bell leaves no mark
  screen.WriteText("\n\n");                     // a line feed on the last row scrolls
  // From row 2 the first line feed only reaches row 3. The second scrolls once, which lifts the Z
  // from row 2 to row 1 and leaves the cursor on row 3.
  EXPECT_EQ(RowText(screen, 1, 1, 3), " Z ");
  EXPECT_EQ(screen.CursorRow(), 3);
}

TEST(TextScreen, WriteLineEndGoesToColumnOneOfTheNextRow) {
  TextScreen screen;
  screen.SetWindow(5, 5, 9, 6);
  screen.WriteText("ab");
  screen.WriteLineEnd();
  EXPECT_EQ(screen.CursorRow(), 2);
  EXPECT_EQ(screen.CursorColumn(), 1);
  screen.WriteLineEnd();  // past the bottom: the window scrolls
  EXPECT_EQ(RowText(screen, 5, 5, 9), "     ");
  EXPECT_EQ(screen.CursorRow(), 2);
}

TEST(TextScreen, ClearingUsesTheCurrentAttributeInsideTheWindowOnly) {
  TextScreen screen;
  screen.WriteText(std::string(80 * 3, 'x'));
  screen.SetWindow(3, 1, 6, 2);
  // Background 1 goes into bits 4-6 above the foreground 7 already there, which makes 0x17.
  screen.SetBackground(1);
  screen.ClearWindow();
  EXPECT_EQ(RowText(screen, 1, 1, 8), "xx    xx");
  EXPECT_EQ(screen.AttributeAt(3, 1), 0x17);
  EXPECT_EQ(screen.AttributeAt(2, 1), 7);
  screen.SetWindow(1, 3, 80, 3);
  screen.MoveCursor(78, 1);
  screen.ClearToLineEnd();
  EXPECT_EQ(RowText(screen, 3, 76, 80), "xx   ");
  EXPECT_EQ(screen.CursorColumn(), 78);
}

TEST(TextScreen, InsertLineMovesTheRowsBelowTheCursorDown) {
  TextScreen screen;
  screen.SetWindow(2, 1, 4, 4);
  // Nine letters fill three rows of three. The wrap after the last c lands on the fourth row, so
  // nothing scrolls yet.
  screen.WriteText("aaabbbccc");
  // Column 2 shows that the whole row moves down, not just the part from the cursor on, and that
  // the cursor keeps its place.
  screen.MoveCursor(2, 2);
  screen.InsertLine();
  EXPECT_EQ(RowText(screen, 1, 2, 4), "aaa");
  EXPECT_EQ(RowText(screen, 2, 2, 4), "   ");
  EXPECT_EQ(RowText(screen, 3, 2, 4), "bbb");
  EXPECT_EQ(RowText(screen, 4, 2, 4), "ccc");
  EXPECT_EQ(screen.CursorColumn(), 2);
  EXPECT_EQ(screen.CursorRow(), 2);
}

TEST(TextScreen, ColourRules) {
  struct Case {
    std::uint8_t start, foreground, background, expected;
  };
  const Case cases[] = {
      {0x07, 15, 1, 0x1F},    // plain
      {0x07, 0x1E, 1, 0x9E},  // any of bits 4-7 set: blink and the low four bits
      {0x07, 0xFF, 0, 0x8F}, {0x9E, 3, 2, 0x23},  // a plain foreground clears blink
      {0x07, 7, 0x0D, 0x57},                      // background keeps only its low three bits
  };
  for (const Case& c : cases) {
    TextScreen screen;
    // The starting attribute is built with the same setters. For 0x9E, the mask leaves 0x8E, whose
    // bit 7 turns blink on with foreground 14, and the shift gives background 1. Foreground 3 then
    // clears blink, and background 2 makes 0x23.
    screen.SetForeground(static_cast<std::uint8_t>(c.start & 0x8F));
    screen.SetBackground(static_cast<std::uint8_t>((c.start >> 4) & 7));
    screen.SetForeground(c.foreground);
    screen.SetBackground(c.background);
    EXPECT_EQ(screen.Attribute(), c.expected) << int{c.foreground} << "/" << int{c.background};
  }
}

}  // namespace
}  // namespace tipview
