// Terminals of other sizes, and standard input and output that are no terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cp437.h"
#include "e2e_support.h"
#include "page_texts.h"
#include "test_support.h"
#include "vterm_session.h"

namespace tipview::testing {
namespace {

using namespace std::chrono_literals;

TEST(TerminalSize, ResizeRedrawsAndASmallTerminalShowsANotice) {
  LibraryDir dir;
  VtermSession session(Viewer());
  ASSERT_TRUE(WaitForPage(session, 1));
  session.Resize(24, 60);  // smaller but big enough: the part that fits
  ASSERT_TRUE(session.WaitForText(3, 12, Banner(1)));
  EXPECT_EQ(session.CellAt(10, 2).ch, U'╔');
  session.Resize(20, 50);  // too small for the frame
  ASSERT_TRUE(session.WaitForTextAnywhere("make the window at least 53x21, or"))
      << session.ScreenText();
  session.Send("x");  // keys still work
  session.Resize(25, 80);
  ASSERT_TRUE(WaitForPage(session, 2)) << session.ScreenText();
  EXPECT_EQ(session.CellAt(53, 21).ch, U'╝');
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
}

// The frame needs 53 columns and 21 rows, each on its own: at 53x21 the page shows whole
// (the model's part that fits), one column or one row fewer shows the notice, whether the
// terminal starts at that size or is made so.
TEST(TerminalSize, FiftyThreeByTwentyOneIsTheSmallestThatShowsTheFrame) {
  struct Size {
    int rows, columns;
    bool fits;
  };
  const Size sizes[] = {{21, 53, true}, {21, 52, false}, {20, 53, false}, {22, 54, true}};
  auto shows = [](VtermSession& session, const Size& size) {
    if (!size.fits) return session.WaitForTextAnywhere("make the window at least 53x21, or");
    return session.WaitForText(3, 12, Banner(1)) &&
           session.WaitUntil([&] { return session.CellAt(53, 21).ch == U'╝'; }) &&
           session.ScreenText().find("at least 53x21") == std::string::npos;
  };
  for (const Size& size : sizes) {
    const std::string name = std::to_string(size.columns) + "x" + std::to_string(size.rows);
    LibraryDir dir;
    VtermSession::Options options = Viewer();
    options.rows = size.rows;
    options.columns = size.columns;
    VtermSession started(options);
    EXPECT_TRUE(shows(started, size)) << name << " at the start\n" << started.ScreenText();
    started.Send("\x1b");
    EXPECT_EQ(ExitCode(started.WaitExit()), 0) << name;

    WriteFile("tipparam", kStandardSettings);  // tip 1 again
    VtermSession resized(Viewer());
    ASSERT_TRUE(WaitForPage(resized, 1)) << name;
    resized.Resize(size.rows, size.columns);
    EXPECT_TRUE(shows(resized, size)) << name << " by a resize\n" << resized.ScreenText();
    resized.Send("\x1b");
    EXPECT_EQ(ExitCode(resized.WaitExit()), 0) << name;
  }
}

// A terminal larger than the screen shows it centred both ways, and centred again after a
// resize; at 80x25 it fills the terminal.
// A larger terminal has the frame at its centre, rounded down, and has it there again after
// a resize; the whole screen stays on the terminal.
TEST(TerminalSize, ALargerTerminalShowsTheFrameAtItsCentre) {
  LibraryDir dir;
  VtermSession::Options options = Viewer();
  options.rows = 40;
  options.columns = 120;
  VtermSession session(options);
  const std::string banner = Banner(1);
  // The frame's top-left corner, the model's cell (10, 2), 29 columns and 9 rows in.
  ASSERT_TRUE(session.WaitForText(12, 41, banner)) << session.ScreenText();
  EXPECT_EQ(session.CellAt(39, 11).ch, U'╔');
  EXPECT_EQ(session.CellAt(82, 30).ch, U'╝');
  session.Resize(60, 200);
  ASSERT_TRUE(session.WaitForText(22, 81, banner)) << session.ScreenText();
  EXPECT_EQ(session.CellAt(79, 21).ch, U'╔');
  EXPECT_EQ(session.CellAt(122, 40).ch, U'╝');
  EXPECT_TRUE(session.WaitUntil([&] {
    return session.CursorRow() == 39 && session.CursorColumn() == 119;
  })) << "the cursor after the prompt";
  session.Resize(30, 81);  // one spare column: the frame's centre at the terminal's all the same
  ASSERT_TRUE(session.WaitForText(7, 21, banner)) << session.ScreenText();
  EXPECT_EQ(session.CellAt(19, 6).ch, U'╔');
  EXPECT_EQ(session.CellAt(18, 6).ch, U' ');
  EXPECT_EQ(session.CellAt(62, 25).ch, U'╝');
  session.Resize(25, 80);
  session.Send("x");
  ASSERT_TRUE(WaitForPage(session, 2)) << session.ScreenText();
  EXPECT_EQ(session.CellAt(10, 2).ch, U'╔');
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
}

TEST(TerminalRedirection, KeysComeFromTheTerminalWhenStandardInputIsRedirected) {
  LibraryDir dir;
  VtermSession::Options options = Viewer();
  options.stdin_file = "/dev/null";
  VtermSession session(options);
  ASSERT_TRUE(WaitForPage(session, 1));
  session.Send("x");
  ASSERT_TRUE(WaitForPage(session, 2));
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
  EXPECT_EQ(ReadFile("tipparam"), "2\r\n15\r\n14\r\n1\r\n");
}

TEST(TerminalRedirection, OutputToAPipeIsThePlainPageWithNoEscapes) {
  LibraryDir dir;
  WriteFile("tips.ran", Library({"Caf\x82 tip"}));
  VtermSession::Options options;
  options.program = "/bin/sh";
  options.arguments = {"-c", std::string(TIPVIEW_BINARY) + " -s | cat > page.txt"};
  VtermSession session(options);
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
  EXPECT_EQ(ReadFile("page.txt"), Banner(1) + "\nCafé tip\n" + kVersionLine + "\n");
  EXPECT_FALSE(session.OnAlternateScreen());
}

}  // namespace
}  // namespace tipview::testing
