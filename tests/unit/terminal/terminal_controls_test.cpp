#include "terminal_controls.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "frame_writer.h"
#include "notice_lines.h"
#include "numeric_control.h"
#include "terminfo.h"
#include "test_support.h"
#include "text_screen.h"

namespace tipview {
namespace {

using testing::TempDir;

// The control filled in, as one string.
std::string Filled(NumericControl& control, int first, int second = 0) {
  std::string out;
  control.AppendTo(out, first, second);
  return out;
}
using testing::WriteFile;

// Terminal descriptions with and without back-colour erase (bce) and the late wrap at the
// last column (xenl), compiled into a TERMINFO folder of the test's own: what terminfo says
// of each is what the frame writer does.
TEST(TerminalControls, TheWriterFollowsTheDescriptionsFlags) {
  TempDir dir;
  const std::string folder = std::filesystem::current_path().string() + "/terminfo";
  WriteFile("entries.src",
            "t-both|both flags,\n\tuse=xterm-256color,\n"
            "t-nobce|no back-colour erase,\n\tbce@, use=xterm-256color,\n"
            "t-noxenl|no late wrap,\n\txenl@, use=xterm-256color,\n");
  ASSERT_EQ(std::system(("tic -x -o '" + folder + "' entries.src 2>/dev/null").c_str()), 0);
  const char* previous = std::getenv("TERMINFO");
  const std::string kept = previous ? previous : "";
  setenv("TERMINFO", folder.c_str(), 1);
  struct Case {
    const char* term;
    bool erases;       // blanks in a colour erased with ech, not written
    bool writes_last;  // the bottom-right cell written
  };
  const Case cases[] = {
      {"t-both", true, true}, {"t-nobce", false, true}, {"t-noxenl", true, false}};
  for (const Case& c : cases) {
    ASSERT_TRUE(terminfo::Load(c.term, STDOUT_FILENO)) << c.term;
    const TerminalControls controls = ControlsOfTerminal(false);
    EXPECT_EQ(static_cast<bool>(controls.erase_characters), c.erases) << c.term;
    EXPECT_EQ(controls.last_column_wraps_late, c.writes_last) << c.term;
    FrameWriter writer(controls, ColourDepth::kSixteen);
    writer.Cleared(25, 80);
    TextScreen screen;
    screen.SetBackground(1);
    screen.MoveCursor(1, 3);
    for (int i = 0; i < 30; ++i) screen.WriteText(" ");  // a run of blue blanks
    // The bottom-right cell, set straight in the cell memory: character, then attribute.
    screen.ScreenCells()[(24 * TextScreen::kColumns + 79) * 2] = 'z';
    screen.MoveCursor(1, 1);
    std::string out;
    writer.Write(screen, out);
    EXPECT_EQ(out.find("\x1b[30X") != std::string::npos, c.erases) << c.term << ": " << out;
    EXPECT_EQ(out.find('z') != std::string::npos, c.writes_last) << c.term << ": " << out;
  }
  if (previous)
    setenv("TERMINFO", kept.c_str(), 1);
  else
    unsetenv("TERMINFO");
}

// The cursor moves, colours and erases filled in without terminfo's help are byte for byte
// what terminfo fills in, padding left out: for every cell of a large terminal and every
// colour, on the descriptions users have.
TEST(TerminalControls, NumbersAreFilledInAsTerminfoFillsThem) {
  const struct {
    const char* name;
    bool two_numbers;
  } controls[] = {{"cup", true},  {"hpa", false},   {"vpa", false},
                  {"ech", false}, {"setaf", false}, {"setab", false}};
  for (const char* term : {"xterm", "xterm-256color", "vt100", "linux", "screen", "tmux",
                           "tmux-256color", "rxvt-unicode"}) {
    if (!terminfo::Load(term, STDOUT_FILENO)) continue;  // not every machine has them all
    for (const auto& c : controls) {
      const char* control = terminfo::StringCapability(c.name);
      if (control == nullptr) continue;
      NumericControl filled(control);
      for (int first = 0; first < 300; ++first)
        for (int second = 0; second < (c.two_numbers ? 300 : 1); ++second) {
          const std::string expected = terminfo::Filled(control, first, second);
          ASSERT_EQ(Filled(filled, first, second), expected)
              << term << " " << c.name << " " << first << "," << second;
          ASSERT_EQ(filled.Size(first, second), expected.size()) << term << " " << c.name;
        }
    }
  }
  // Forms only terminfo fills, kept once filled: each number on its own decides what is
  // kept, the second one too, in whatever order the values are asked for, small or large.
  for (const char* control :
       {"\x1b[%p1%{1}%+%d;%p2%{1}%+%dH", "\x1bY%p1%' '%+%c%p2%' '%+%c", "<%p2%d:%p1%d>"}) {
    NumericControl kept(control);
    for (const int pass : {0, 1})
      for (int first = 0; first < 40; ++first)
        for (int second = 0; second < 40; ++second) {
          // The first pass goes through the seconds in turn, the second pass backwards.
          const int asked_second = pass == 0 ? second : 39 - second;
          const std::string expected = terminfo::Filled(control, first, asked_second);
          ASSERT_EQ(Filled(kept, first, asked_second), expected)
              << control << " " << first << "," << asked_second;
          ASSERT_EQ(kept.Size(first, asked_second), expected.size()) << control;
        }
  }
  // Forms the quick path reads, with what they give.
  NumericControl padded("\x1b[%i%p1%d;%p2%dH$<5>");
  EXPECT_EQ(Filled(padded, 4, 9), "\x1b[5;10H");
  NumericControl percent("%%%p1%dX");
  EXPECT_EQ(Filled(percent, 7), "%7X");
  EXPECT_FALSE(NumericControl(nullptr));
}

// A notice is broken at the last blank that fits each line: a word that ends exactly at the
// terminal's last column stays on its line, one a column longer goes to the next.
TEST(NoticeLines, AWordEndingAtTheLastColumnStaysOnItsLine) {
  struct Case {
    const char* notice;
    int columns;
    const char* lines;
  };
  const Case cases[] = {
      {"make it larger", 14, "make it larger"},   {"make it larger", 13, "make it\r\nlarger"},
      {"make it larger", 7, "make it\r\nlarger"}, {"make it larger", 6, "make\r\nit\r\nlarger"},
      {"make it larger", 15, "make it larger"},   {"abcdefgh", 4, "abcd\r\nefgh"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NoticeLines(c.notice, 5, c.columns), c.lines) << c.notice << " in " << c.columns;
  EXPECT_EQ(NoticeLines("make it larger", 1, 7), "make it") << "no more rows than there are";
}

}  // namespace
}  // namespace tipview
