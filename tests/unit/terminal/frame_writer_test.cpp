#include "frame_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace tipview {
namespace {

// Controls spelled as xterm spells them, easy to read in expectations.
TerminalControls XtermControls() {
  TerminalControls c;
  c.move_to = NumericControl("\x1b[%i%p1%d;%p2%dH");
  c.to_column = NumericControl("\x1b[%i%p1%dG");
  c.to_row = NumericControl("\x1b[%i%p1%dd");
  c.erase_characters = NumericControl("\x1b[%p1%dX");
  c.foreground = NumericControl("<fg%p1%d>");
  c.background = NumericControl("<bg%p1%d>");
  c.default_colours = "<op>";
  c.reset = "<sgr0>";
  c.bold = "<bold>";
  c.blink = "<blink>";
  c.underline = "<ul>";
  c.reverse = "<rev>";
  c.enter_line_drawing = "<acs>";
  c.exit_line_drawing = "</acs>";
  c.line_drawing[static_cast<std::size_t>(BoxPiece::kTopLeft)] = 'l';
  c.line_drawing[static_cast<std::size_t>(BoxPiece::kHorizontal)] = 'q';
  return c;
}

// A writer for a freshly cleared terminal of this size.
FrameWriter ClearedWriter(TerminalControls controls = XtermControls(),
                          ColourDepth depth = ColourDepth::kSixteen, int rows = 25,
                          int columns = 80) {
  FrameWriter writer(std::move(controls), depth);
  writer.Cleared(rows, columns);
  return writer;
}

std::string Frame(FrameWriter& writer, const TextScreen& screen) {
  std::string out;
  writer.Write(screen, out);
  return out;
}

// On a larger terminal every cell and the cursor stand where the centred screen has them;
// a return reaches the model's first column only where that is the terminal's.
TEST(FrameWriter, ALargerTerminalShowsTheModelCentred) {
  FrameWriter writer = ClearedWriter(XtermControls(), ColourDepth::kSixteen, 60, 200);
  TextScreen screen;
  screen.MoveCursor(1, 1);
  screen.WriteText("a");
  screen.MoveCursor(1, 2);
  screen.WriteText("b");
  screen.MoveCursor(80, 25);
  EXPECT_EQ(Frame(writer, screen), "\x1b[18;61Ha\x1b[19;61Hb\x1b[42;140H");
  FrameWriter tall = ClearedWriter(XtermControls(), ColourDepth::kSixteen, 40, 80);
  screen.MoveCursor(1, 3);
  EXPECT_EQ(Frame(tall, screen), "\x1b[8da\x1b[9d\rb\x1b[10d\r");
}

// Centred on a part of the screen (the page's frame), a larger terminal has that part's
// centre at its own, rounded down, with the whole screen still on it; at 80x25 and below
// the screen stands at the top-left. Each dimension on its own.
// Wherever the terminal has more columns than the model, the frame's centre meets its centre
// column (its top-left column (C-44)/2+1, rounded down as dialog centres its box), and
// wherever it has more rows, its centre row ((R-20)/2+1); at exactly 80 columns or 25 rows,
// or fewer, that dimension keeps the model's own place (column 10, row 2).
TEST(FrameWriter, ALargerTerminalHasThePartCentredOnAtItsCentre) {
  struct Case {
    int columns, rows;
    int frame_column, frame_row;  // the frame's top-left cell on the terminal, from 1
  };
  const Case cases[] = {
      {80, 25, 10, 2},   {81, 25, 19, 2}, {80, 26, 10, 4},   {81, 26, 19, 4},
      {90, 25, 24, 2},   {97, 27, 27, 4}, {100, 30, 29, 6},  {120, 40, 39, 11},
      {200, 60, 79, 21}, {79, 24, 10, 2}, {60, 20, 10, 2},   {120, 25, 39, 2},
      {80, 40, 10, 11},  {82, 27, 20, 4}, {81, 100, 19, 41}, {143, 22, 50, 2},
  };
  for (const Case& c : cases) {
    FrameWriter writer(XtermControls(), ColourDepth::kSixteen);
    writer.CentreOn(ScreenRect{10, 2, 53, 21});
    writer.Cleared(c.rows, c.columns);
    EXPECT_EQ(writer.Left() + 10, c.frame_column) << c.columns << "x" << c.rows;
    EXPECT_EQ(writer.Top() + 2, c.frame_row) << c.columns << "x" << c.rows;
  }
}

// The model's blank cells past the frame that fall outside the terminal are never written:
// no byte goes past the terminal's last column or row.
TEST(FrameWriter, WhatFallsOutsideTheTerminalIsNotWritten) {
  FrameWriter writer(XtermControls(), ColourDepth::kSixteen);
  writer.CentreOn(ScreenRect{10, 2, 53, 21});
  writer.Cleared(26, 81);
  TextScreen screen;
  screen.MoveCursor(80, 25);
  screen.WriteText("x");  // the model's last cell: past the terminal's edge here
  screen.MoveCursor(53, 21);
  screen.WriteText("y");  // the frame's bottom-right corner: on the terminal
  std::string out;
  writer.Write(screen, out);
  EXPECT_EQ(out.find('x'), std::string::npos) << out;
  EXPECT_NE(out.find("\x1b[23;62Hy"), std::string::npos) << out;
}

TEST(FrameWriter, WritesOnlyWhatChangedAndPutsTheCursorBack) {
  FrameWriter writer = ClearedWriter();
  TextScreen screen;
  EXPECT_EQ(Frame(writer, screen), "");  // a blank screen is what the terminal has
  screen.MoveCursor(10, 5);
  screen.WriteText("hi");
  EXPECT_EQ(Frame(writer, screen), "\x1b[5;10Hhi");  // the cursor already stands after it
  EXPECT_EQ(Frame(writer, screen), "");
  screen.MoveCursor(1, 1);
  EXPECT_EQ(Frame(writer, screen), "\x1b[1d\r");  // shorter than addressing the cell
}

TEST(FrameWriter, ColoursAreSetOnlyWhenTheyChangeAndBrightnessComesOffWithAReset) {
  FrameWriter writer = ClearedWriter(XtermControls(), ColourDepth::kEight);
  TextScreen screen;
  screen.SetForeground(15);  // bright white on blue: bold white with eight colours
  screen.SetBackground(1);
  screen.WriteText("ab");
  screen.SetForeground(7);
  screen.WriteText("c");
  screen.MoveCursor(4, 1);
  EXPECT_EQ(Frame(writer, screen), "<fg7><bg4><bold>ab<sgr0><fg7><bg4>c");
}

// A monochrome terminal gets the attributes a monochrome display shows: each set where it
// begins, all taken off together.
TEST(FrameWriter, MonochromeAttributesAreSetWhereTheyBeginAndResetTogether) {
  FrameWriter writer = ClearedWriter(XtermControls(), ColourDepth::kMonochrome);
  TextScreen screen;
  screen.SetForeground(1);  // underline
  screen.WriteText("u");
  screen.SetForeground(9);  // bright underline
  screen.WriteText("b");
  screen.SetForeground(0);  // black on light grey: reverse
  screen.SetBackground(7);
  screen.WriteText("r");
  screen.SetForeground(7);
  screen.SetBackground(0);
  screen.WriteText("n");
  screen.MoveCursor(5, 1);
  EXPECT_EQ(Frame(writer, screen), "<ul>u<bold>b<sgr0><rev>r<sgr0>n");
}

TEST(FrameWriter, RunsOfBlanksAreErasedWhereThatIsShorter) {
  TextScreen screen;
  screen.SetBackground(1);
  screen.SetWindow(3, 2, 12, 3);
  screen.ClearWindow();
  screen.SetWindow(1, 1, 80, 25);  // cursor home
  FrameWriter writer = ClearedWriter();
  // Each row in one erase; the cursor does not move with it, so the next row is one down.
  EXPECT_EQ(Frame(writer, screen), "\x1b[2;3H<fg7><bg4>\x1b[10X\x1b[3d\x1b[10X\x1b[1d\r");
  TerminalControls without_erase = XtermControls();
  without_erase.erase_characters = NumericControl();
  FrameWriter plain = ClearedWriter(without_erase);
  const std::string out = Frame(plain, screen);
  EXPECT_NE(out.find(std::string(10, ' ')), std::string::npos);
  EXPECT_EQ(out.find("X"), std::string::npos);
  // The threshold: six blanks are erased, five written.
  for (const int blanks : {5, 6}) {
    TextScreen row;
    row.SetBackground(1);
    row.SetWindow(3, 2, static_cast<std::uint8_t>(2 + blanks), 2);
    row.ClearWindow();
    row.SetWindow(1, 1, 80, 25);
    FrameWriter counted = ClearedWriter();
    const std::string bytes = Frame(counted, row);
    EXPECT_EQ(bytes.find("\x1b[" + std::to_string(blanks) + "X") != std::string::npos, blanks == 6)
        << bytes;
  }
}

TEST(FrameWriter, TheBottomRightCellIsLeftAloneWhereWritingItWouldScroll) {
  TerminalControls early_wrap = XtermControls();
  early_wrap.last_column_wraps_late = false;
  FrameWriter writer = ClearedWriter(early_wrap);
  TextScreen screen;
  // Put a character into the bottom-right cell as the frame does: one row up, then a line
  // inserted above it.
  screen.SetWindow(79, 24, 80, 25);
  screen.WriteText("ab");
  screen.MoveCursor(1, 1);
  screen.InsertLine();
  screen.SetWindow(1, 1, 80, 25);
  ASSERT_EQ(screen.CharAt(80, 25), 'b');
  const std::string out = Frame(writer, screen);
  EXPECT_NE(out.find('a'), std::string::npos) << out;
  EXPECT_EQ(out.find('b'), std::string::npos) << out;
}

TEST(FrameWriter, WithoutUnicodeBoxesComeFromTheLineDrawingSet) {
  TerminalControls ascii = XtermControls();
  ascii.utf8 = false;
  FrameWriter writer = ClearedWriter(ascii);
  TextScreen screen;
  screen.WriteText("\xC9\xCD\xCD\x82");  // top-left, two horizontals, then é
  screen.MoveCursor(5, 1);
  EXPECT_EQ(Frame(writer, screen), "<acs>lqq</acs>e");
  // A reset that must come right after a box piece ends the line-drawing set first: not
  // every terminal's reset does.
  screen.MoveCursor(1, 2);
  screen.SetForeground(15);
  screen.SetBackground(1);
  screen.WriteText("\xCD");
  screen.SetForeground(7);
  screen.SetBackground(0);
  screen.WriteText("x");
  screen.MoveCursor(3, 2);
  FrameWriter eight = ClearedWriter(ascii, ColourDepth::kEight);
  const std::string frame = Frame(eight, screen);
  EXPECT_NE(frame.find("<acs>q</acs><sgr0>"), std::string::npos) << frame;
}

TEST(FrameWriter, ASmallerTerminalGetsThePartThatFits) {
  FrameWriter writer = ClearedWriter(XtermControls(), ColourDepth::kSixteen, 3, 5);
  TextScreen screen;
  screen.MoveCursor(1, 3);
  screen.WriteText("abcdefgh");
  screen.MoveCursor(1, 5);
  EXPECT_EQ(Frame(writer, screen), "\x1b[3dabcde");
}

}  // namespace
}  // namespace tipview
