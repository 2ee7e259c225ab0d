// The viewer on terminals of every kind: what each can show, in every locale, every glyph.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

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

// The terminal kinds: the frame's top-left corner and a body cell's colour on each.
TEST(TerminalKinds, EachTerminalGetsAFrameAndColoursItCanShow) {
  struct Kind {
    const char* name;
    std::map<std::string, std::string> environment;
    char32_t corner;
    int body_foreground;  // -1: the terminal's default colour
    int body_background;
    bool body_bold;
  };
  const Kind kinds[] = {
      {"xterm-256color", {{"TERM", "xterm-256color"}}, U'╔', 15, 4, false},
      {"tmux-256color", {{"TERM", "tmux-256color"}}, U'╔', 15, 4, false},
      {"screen: eight colours, bright as bold", {{"TERM", "screen"}}, U'╔', 7, 4, true},
      {"vt100: monochrome", {{"TERM", "vt100"}}, U'╔', -1, -1, true},
      {"NO_COLOR", {{"TERM", "xterm-256color"}, {"NO_COLOR", "1"}}, U'╔', -1, -1, true},
      {"NO_COLOR empty means colour",
       {{"TERM", "xterm-256color"}, {"NO_COLOR", ""}},
       U'╔',
       15,
       4,
       false},
      {"LANG=C: the terminal's line drawing",
       {{"TERM", "xterm-256color"}, {"LANG", "C"}},
       U'┌',
       15,
       4,
       false},
  };
  for (const Kind& kind : kinds) {
    LibraryDir dir;
    VtermSession session(Viewer({"-s"}, kind.environment));
    ASSERT_TRUE(WaitForPage(session, 1)) << kind.name << "\n" << session.ScreenText();
    EXPECT_EQ(session.CellAt(10, 2).ch, kind.corner) << kind.name;
    const EmulatedCell body = session.CellAt(13, 4);  // the "i" of "tip 1"
    EXPECT_EQ(body.ch, U'i') << kind.name;
    EXPECT_EQ(body.foreground, kind.body_foreground) << kind.name;
    EXPECT_EQ(body.background, kind.body_background) << kind.name;
    EXPECT_EQ(body.bold, kind.body_bold) << kind.name;
    session.Send("\x1b");
    EXPECT_EQ(ExitCode(session.WaitExit()), 0) << kind.name;
  }
}

// Compiles terminfo `source` into the folder `directory` for TERMINFO; false where tic
// fails.
bool CompileTerminfo(const std::string& directory, const std::string& source) {
  WriteFile("entry.src", source);
  const std::string command = "tic -x -o '" + directory + "' entry.src 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

// Line drawing in every locale, every cell of the frame: a terminal that needs its
// alternate character set set up first (GNU screen, tmux, the console, the VT100) draws the
// frame in lines under LANG=C too, and is handed back with its normal characters selected;
// one with no line drawing at all draws it in plain characters there.
TEST(TerminalKinds, TheFrameIsLinesOnEveryTerminalInEveryLocale) {
  const std::string terminfo = std::filesystem::temp_directory_path().string() + "/tipview-kinds-" +
                               std::to_string(getpid());
  {
    LibraryDir dir;
    ASSERT_TRUE(CompileTerminfo(terminfo,
                                "xterm-nolines|xterm without line drawing,\n"
                                "\tacsc@, smacs@, rmacs@, enacs@, use=xterm-256color,\n"));
  }
  struct Locale {
    const char* lang;
    FrameGlyphs glyphs;
  };
  const Locale locales[] = {{"C", kTerminalLines}, {"C.UTF-8", kDoubleLines}};
  for (const char* term : {"tmux-256color", "screen", "screen-256color", "linux", "vt100",
                           "xterm-256color", "xterm-nolines"}) {
    for (const Locale& locale : locales) {
      const std::string name = std::string(term) + " LANG=" + locale.lang;
      const bool no_lines = std::string(term) == "xterm-nolines";
      const FrameGlyphs& glyphs =
          no_lines && std::string(locale.lang) == "C" ? kPlainCharacters : locale.glyphs;
      LibraryDir dir;
      VtermSession::Options options =
          Viewer({}, {{"TERM", term}, {"LANG", locale.lang}, {"LC_ALL", locale.lang}});
      if (no_lines) options.environment["TERMINFO"] = terminfo;
      options.program = "/bin/sh";
      options.arguments = {"-c", std::string(TIPVIEW_BINARY) + " -s; echo lqqk"};
      VtermSession session(options);
      ASSERT_TRUE(WaitForPage(session, 1)) << name << "\n" << session.ScreenText();
      EXPECT_EQ(WrongFrameCells(session, glyphs), "") << name;
      session.Send("\x1b");
      EXPECT_EQ(ExitCode(session.WaitExit()), 0) << name;
      EXPECT_TRUE(session.WaitForTextAnywhere("lqqk")) << name << "\n" << session.ScreenText();
    }
  }
  std::filesystem::remove_all(terminfo);
}

// Colours at each count a terminal can say: 16 and more are shown as they are, 8 to 15 as
// eight with bright as bold, fewer than 8 not at all.
TEST(TerminalKinds, TheColourCountDecidesAtSixteenAndAtEight) {
  struct Count {
    int colours;
    int body_foreground;  // -1: the terminal's default colour
    bool body_bold;
  };
  const Count counts[] = {
      {256, 15, false}, {16, 15, false}, {15, 7, true}, {8, 7, true}, {7, -1, true}};
  for (const Count& count : counts) {
    LibraryDir dir;
    const std::string name = "colors#" + std::to_string(count.colours);
    const std::string terminfo = std::filesystem::current_path().string() + "/terminfo";
    ASSERT_TRUE(CompileTerminfo(terminfo,
                                "xterm-counted|xterm of a given colour count,\n"
                                "\tcolors#" +
                                    std::to_string(count.colours) + ", use=xterm-256color,\n"))
        << name;
    VtermSession session(Viewer({"-s"}, {{"TERM", "xterm-counted"}, {"TERMINFO", terminfo}}));
    ASSERT_TRUE(WaitForPage(session, 1)) << name << "\n" << session.ScreenText();
    const EmulatedCell body = session.CellAt(13, 4);  // the "i" of "tip 1"
    EXPECT_EQ(body.foreground, count.body_foreground) << name;
    EXPECT_EQ(body.bold, count.body_bold) << name;
    session.Send("\x1b");
    EXPECT_EQ(ExitCode(session.WaitExit()), 0) << name;
  }
}

TEST(TerminalKinds, WithoutCursorAddressingThePageIsPlainText) {
  for (const char* term : {"dumb", "no-such-terminal", "\x01unset"}) {
    LibraryDir dir;
    VtermSession session(Viewer({"-s"}, {{"TERM", term}}));
    EXPECT_EQ(ExitCode(session.WaitExit()), 0) << term;
    EXPECT_TRUE(session.WaitForTextAnywhere(Banner(1))) << term;
    EXPECT_TRUE(session.WaitForTextAnywhere(kVersionLine)) << term;
    EXPECT_EQ(ReadFile("tipparam"), "1\r\n15\r\n14\r\n1\r\n") << term;
  }
}

// A description that can enter an alternate screen but not leave it is taken as one with
// none: the terminal is never stranded there, and the restored screen is drawn instead.
TEST(TerminalKinds, AnAlternateScreenThatCannotBeLeftIsNotUsed) {
  LibraryDir dir;
  const std::string terminfo = std::filesystem::current_path().string() + "/terminfo";
  ASSERT_TRUE(CompileTerminfo(terminfo,
                              "xterm-normcup|xterm without rmcup,\n"
                              "\trmcup@, use=xterm-256color,\n"));
  VtermSession session(Viewer({"-s"}, {{"TERM", "xterm-normcup"}, {"TERMINFO", terminfo}}));
  ASSERT_TRUE(WaitForPage(session, 1)) << session.ScreenText();
  EXPECT_FALSE(session.OnAlternateScreen());
  EXPECT_EQ(session.Output().find("\x1b[?1049h"), std::string::npos);
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
  EXPECT_FALSE(session.OnAlternateScreen());
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(session.RowText(row), std::string(80, ' ')) << row;
}

TEST(TerminalKinds, WithoutAnAlternateScreenTheRestoredScreenIsLeft) {
  LibraryDir dir;
  VtermSession session(Viewer({"-s"}, {{"TERM", "vt100"}}));
  ASSERT_TRUE(WaitForPage(session, 1));
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(session.RowText(row), std::string(80, ' ')) << row;
  EXPECT_EQ(session.CursorRow(), 1);
  EXPECT_EQ(session.CursorColumn(), 1);
}

TEST(TerminalGlyphs, EveryByteOfATipShowsAsItsGlyph) {
  TempDir dir;
  // Every byte but the space (which separates words), byte 0 (a blank) and the four the
  // console acts on, in words of ten.
  std::string bytes;
  for (int b = 1; b < 256; ++b)
    if (b != ' ' && b != 7 && b != 8 && b != 10 && b != 13) bytes += static_cast<char>(b);
  std::vector<std::string> lines(8);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::string& line = lines[i / 32];
    if (i % 10 == 0 && !line.empty()) line += ' ';
    line += bytes[i];
  }
  WriteFile("tips.ran", Record(lines));
  WriteFile("tipparam", kStandardSettings);
  VtermSession session(Viewer());
  ASSERT_TRUE(WaitForPage(session, 1));
  std::multiset<char32_t> shown, expected;
  for (int row = 4; row <= 19; ++row)
    for (int column = 12; column <= 51; ++column)
      if (session.CellAt(column, row).ch != U' ') shown.insert(session.CellAt(column, row).ch);
  for (const char b : bytes) expected.insert(Cp437ToUnicode(static_cast<std::uint8_t>(b)));
  expected.erase(Cp437ToUnicode(0xFF));  // the no-break space looks like a blank
  shown.erase(Cp437ToUnicode(0xFF));
  for (const char c : kVersionLine) {
    const auto found = shown.find(static_cast<char32_t>(c));
    if (c != ' ' && found != shown.end()) shown.erase(found);
  }
  EXPECT_EQ(shown, expected);
  // No byte of the tip reached the terminal as a control.
  for (const char c : session.Output()) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_FALSE(byte < 0x20 && byte != 0x1B && byte != '\r' && byte != '\n' && byte != '\b' &&
                 byte != '\a' && byte != '\t')
        << "control byte " << int{byte};
  }
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
}

}  // namespace
}  // namespace tipview::testing
