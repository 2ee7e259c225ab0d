/*
 * Runs the viewer and tiplib binaries as a user would and judges the viewer by what an emulated
 * terminal shows: text, colours, cursor, terminal modes, exit status and the settings file left
 * behind. Each test first fills a temporary directory with the files it needs, then starts a
 * session there, usually waits for a page before sending a key, and reads the settings only after
 * the viewer has exited. ESC is the way out that saves the page number; Ctrl-C and random mode
 * must leave the settings as they were.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "e2e_support.h"
#include "page_texts.h"
#include "test_support.h"
#include "tip_layout.h"
#include "vterm_session.h"

namespace tipview::testing {
namespace {

// A directory holding a small library and the standard settings.
struct ViewerDir {
  TempDir dir;
  // The directory member is constructed before this body runs, so the relative names below are
  // written inside it.
  ViewerDir(const std::vector<std::string>& tips = {"Close the lid when you are done.",
                                                    "Second tip here.", "Third tip here."}) {
    WriteFile("tips.ran", Library(tips));
    WriteFile("tipparam", kStandardSettings);
  }
};

TEST(ViewerInATerminal, ThePageStandsInPlaceInTheSettingsColours) {
  ViewerDir dir;
  VtermSession session(Viewer());
  ASSERT_TRUE(WaitForPage(session, 1)) << session.ScreenText();
  EXPECT_TRUE(session.OnAlternateScreen());
  // Columns come first here: column 12, row 4, 40 cells. The sentence has 32 characters, so the 8
  // blanks also prove that nothing is left over to its right.
  EXPECT_EQ(session.TextAt(12, 4, 40), "Close the lid when you are done.        ");
  // WaitForText takes the row first, unlike TextAt: this is row 19, column 12.
  EXPECT_TRUE(session.WaitForText(19, 12, kVersionLine));
  // The frame's double border, white on blue.
  EXPECT_EQ(session.CellAt(10, 2).ch, U'╔');
  EXPECT_EQ(session.CellAt(53, 2).ch, U'╗');
  EXPECT_EQ(session.CellAt(10, 21).ch, U'╚');
  EXPECT_EQ(session.CellAt(53, 21).ch, U'╝');
  EXPECT_EQ(session.CellAt(30, 21).ch, U'═');
  EXPECT_EQ(session.CellAt(53, 10).ch, U'║');
  const EmulatedCell frame = session.CellAt(10, 2);
  EXPECT_EQ(frame.foreground, 15);
  EXPECT_EQ(frame.background, 4);  // CGA blue is ANSI 4
  const EmulatedCell banner = session.CellAt(12, 3);
  EXPECT_EQ(banner.foreground, 11);  // yellow: CGA 14 is ANSI bright yellow
  EXPECT_EQ(banner.background, 4);
  EXPECT_EQ(session.CellAt(12, 4).foreground, 15);
  EXPECT_EQ(session.CellAt(12, 20).foreground, 11);
  // Outside the page the terminal keeps its own colours.
  EXPECT_EQ(session.CellAt(60, 10).foreground, -1);
  EXPECT_EQ(session.CellAt(60, 10).background, -1);
  // The cursor rests just behind the prompt, which starts at column 12 and is 38 wide: 12 + 38 =
  // 50.
  EXPECT_EQ(session.CursorRow(), 20);
  EXPECT_EQ(session.CursorColumn(), 50);
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
}

TEST(ViewerInATerminal, KeysMoveOnAndEscBringsTheShellScreenBack) {
  ViewerDir dir;
  VtermSession session(Viewer());
  ASSERT_TRUE(WaitForPage(session, 1));
  session.Send("x");
  ASSERT_TRUE(WaitForPage(session, 2));
  session.Send("\x1b[B");  // a cursor key: two pages, wrapping past the last record
  ASSERT_TRUE(WaitForPage(session, 1));
  session.Send("\x1b");
  const int status = session.WaitExit();
  EXPECT_EQ(ExitCode(status), 0) << session.ScreenText();
  EXPECT_FALSE(session.OnAlternateScreen());
  EXPECT_TRUE(session.CursorVisible());
  EXPECT_EQ(session.RowText(1).substr(0, 12), "shell line 1");
  EXPECT_EQ(session.RowText(2).substr(0, 12), "shell line 2");
  EXPECT_EQ(session.RowText(3), std::string(80, ' '));  // the start row, cleared
  EXPECT_EQ(session.CursorRow(), 3);
  EXPECT_EQ(session.CursorColumn(), 1);
  EXPECT_TRUE(VtermSession::SameModes(session.ModesBefore(), session.ModesNow()));
  // The first line holds the page shown last, not the number of pages seen: 1, then 2, then 2 + 2
  // = 4, which wraps past the third record to 1.
  EXPECT_EQ(ReadFile("tipparam"), "1\r\n15\r\n14\r\n1\r\n");
}

TEST(ViewerInATerminal, KeysTypedAheadAreAnsweredInOrder) {
  ViewerDir dir({"one", "two", "three", "four"});
  VtermSession session(Viewer());
  // The a answers page 1, the b page 2 and ESC page 3. With four tips, page 3 is reached without a
  // wrap, so a lost letter would show as a smaller number.
  session.Send("ab\x1b");  // all before the first page is up, while the frame grows
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
  // Three pages, one per key; none dropped: the last banner showed 3.
  EXPECT_EQ(ReadFile("tipparam"), "3\r\n15\r\n14\r\n1\r\n");
}

TEST(ViewerInATerminal, AnErrorHandsTheTerminalBackFirstThenSaysSo) {
  TempDir dir;
  WriteFile("tipparam", kStandardSettings);  // no library
  VtermSession session(Viewer());
  const int status = session.WaitExit();
  EXPECT_EQ(ExitCode(status), 2);
  EXPECT_FALSE(session.OnAlternateScreen());
  EXPECT_TRUE(session.CursorVisible());
  // The message has to be on the normal screen; written before the hand-back, it would vanish with
  // the alternate one.
  EXPECT_NE(session.ScreenText().find("Runtime error 002 at 0021:0001."), std::string::npos)
      << session.ScreenText();
  EXPECT_EQ(session.RowText(1).substr(0, 12), "shell line 1");
  EXPECT_TRUE(VtermSession::SameModes(session.ModesBefore(), session.ModesNow()));
}

TEST(ViewerInATerminal, CtrlCIsTheBreakRequest) {
  ViewerDir dir;
  VtermSession session(Viewer());
  ASSERT_TRUE(WaitForPage(session, 1));
  session.Send("\x03");
  const int status = session.WaitExit();
  EXPECT_EQ(ExitCode(status), 255);
  EXPECT_FALSE(session.OnAlternateScreen());
  EXPECT_NE(session.ScreenText().find("^C"), std::string::npos);
  EXPECT_TRUE(VtermSession::SameModes(session.ModesBefore(), session.ModesNow()));
  // Page 1 was shown, yet a break does not count it as read, where ESC would have saved 1.
  EXPECT_EQ(ReadFile("tipparam"), kStandardSettings);
}

TEST(ViewerInATerminal, ATipOfMoreThanSixteenLinesShowsSixteenBesideTheVersion) {
  TempDir dir;
  const std::string line = LongTipLine();
  WriteFile("tips.ran", Record(std::vector<std::string>(8, line)));
  WriteFile("tipparam", kStandardSettings);
  VtermSession session(Viewer());
  ASSERT_TRUE(WaitForPage(session, 1));
  // The expected lines come from the layout code itself, so this test checks where lines are
  // placed and cut off, not how words wrap.
  TipLines tip;
  for (auto& tip_line : tip) tip_line.Assign(line);
  PageLines expected;
  LayoutTip(tip, expected);
  // Index 16 is the 17th line; without one, the tip would be too short to test the limit.
  ASSERT_FALSE(expected[16].empty());
  for (int k = 0; k < 15; ++k)
    EXPECT_EQ(session.TextAt(12, 4 + k, 40), expected[static_cast<std::size_t>(k)].View()) << k;
  // Line 16 goes on from its 21st character beside the version; line 17 is nowhere.
  EXPECT_EQ(session.TextAt(12, 19, 40),
            kVersionLine + std::string(expected[15].View().substr(kVersionLine.size())));
  // A 17th line would land on row 20, so an intact prompt shows that it was not drawn.
  EXPECT_EQ(session.TextAt(12, 20, 38), kPrompt);
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
}

TEST(ViewerInATerminal, ShowsALibraryThatTiplibBuilt) {
  TempDir dir;
  // The input is UTF-8, with a line holding only % between the tips.
  WriteFile("mine.txt", "Caf\xc3\xa9 \xe2\x98\xba first tip\n%\nSecond tip.\n");
  ASSERT_EQ(std::system((std::string(TIPLIB_BINARY) + " build mine.txt >/dev/null").c_str()), 0);
  ASSERT_EQ(std::system((std::string(TIPLIB_BINARY) + " init . >/dev/null").c_str()), 0);
  VtermSession session(Viewer());
  ASSERT_TRUE(WaitForPage(session, 1));
  // The width counts cells, not bytes: 16 cells, though é takes two bytes and ☺ three.
  EXPECT_EQ(session.TextAt(12, 4, 16), "Café ☺ first tip");
  session.Send("x");
  ASSERT_TRUE(WaitForPage(session, 2));
  EXPECT_EQ(session.TextAt(12, 4, 11), "Second tip.");
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
  EXPECT_EQ(ReadFile("tipparam"), "2\r\n15\r\n14\r\n1\r\n");
}

TEST(ViewerInATerminal, RandomModeLeavesTheSettingsAlone) {
  ViewerDir dir;
  VtermSession session(Viewer({"random"}));
  // In random mode the page waited for is number 0, whichever tip is drawn.
  ASSERT_TRUE(WaitForPage(session, 0));
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
  EXPECT_EQ(ReadFile("tipparam"), kStandardSettings);
}

}  // namespace
}  // namespace tipview::testing
