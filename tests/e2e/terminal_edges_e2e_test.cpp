#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "e2e_support.h"
#include "test_support.h"
#include "vterm_session.h"

namespace tipview::testing {
namespace {

using namespace std::chrono_literals;

void WriteLibrary(int tips = 3) {
  WriteFile("tips.ran", Library(NumberedTips(tips)));
  WriteFile("tipparam", kStandardSettings);
}

// A pty that was never sized reports 0x0: the terminal's description gives the size.
// The viewer's variables set but empty are as if unset; naming the wrong kind of file they
// are said to do so, a folder for the settings refused, a folder for the trace a warning.
TEST(TerminalEdges, VariablesEmptyOrNamingTheWrongKindOfFile) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> environment;
    int status;
    const char* says;  // after the run, or nullptr for nothing said
  };
  const Case cases[] = {
      {"TIPVIEW_DIR empty: the current directory", {{"TIPVIEW_DIR", ""}}, 0, nullptr},
      {"TIPVIEW_DIR a file",
       {{"TIPVIEW_DIR", "a-file"}},
       3,
       "no directory a-file (TIPVIEW_DIR names where the files are)"},
      {"TIPVIEW_TRACE empty: no trace", {{"TIPVIEW_TRACE", ""}}, 0, nullptr},
      {"TIPVIEW_TRACE a folder",
       {{"TIPVIEW_TRACE", "a-folder"}},
       0,
       "cannot open the key trace a-folder: Is a directory; no keys were traced"},
      {"ESCDELAY empty: the standard delay", {{"ESCDELAY", ""}}, 0, nullptr},
  };
  for (const Case& c : cases) {
    LibraryDir dir;
    WriteFile("a-file", "");
    std::filesystem::create_directory("a-folder");
    VtermSession::Options options = Viewer({"-s"}, c.environment);
    options.program = "/bin/sh";
    options.arguments = {"-c", std::string(TIPVIEW_BINARY) + " -s; echo status=$?"};
    VtermSession session(options);
    if (c.status == 0) {
      ASSERT_TRUE(WaitForPage(session, 1)) << c.name << "\n" << session.ScreenText();
      session.Send("\x1b");
    }
    EXPECT_TRUE(session.WaitForTextAnywhere("status=" + std::to_string(c.status)))
        << c.name << "\n"
        << session.ScreenText();
    const std::string screen = session.ScreenText();
    if (c.says) {
      EXPECT_NE(screen.find(c.says), std::string::npos) << c.name << "\n" << screen;
    } else {
      EXPECT_EQ(screen.find("tipview:"), std::string::npos) << c.name << "\n" << screen;
    }
    EXPECT_EQ(DirectoryEntries(),
              (std::set<std::string>{"a-file", "a-folder", "tipparam", "tips.ran"}))
        << c.name << ": nothing made";
  }
}

TEST(TerminalEdges, AnUnsizedTerminalShowsThePage) {
  TempDir dir;
  WriteLibrary();
  VtermSession::Options options = Viewer();
  options.unsized = true;
  VtermSession session(options);
  ASSERT_TRUE(WaitForPage(session, 1)) << session.ScreenText();
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
  EXPECT_EQ(ReadFile("tipparam"), "1\r\n15\r\n14\r\n1\r\n");
}

// A page that a window too small never showed is not counted as read.
TEST(TerminalEdges, EscInATooSmallWindowSavesNoTipThatWasNotShown) {
  TempDir dir;
  WriteLibrary();
  VtermSession::Options options = Viewer();
  options.rows = 20;
  options.columns = 50;
  {
    VtermSession session(options);
    ASSERT_TRUE(session.WaitForTextAnywhere("make the window at least")) << session.ScreenText();
    session.Send("x");  // page 2, not shown either
    session.Send("\x1b");
    EXPECT_EQ(ExitCode(session.WaitExit()), 0);
    EXPECT_EQ(ReadFile("tipparam"), kStandardSettings);
  }
  // Made large enough, the page waiting for its key shows, and then counts.
  VtermSession session(options);
  ASSERT_TRUE(session.WaitForTextAnywhere("make the window at least"));
  session.Send("x");
  session.Resize(25, 80);
  ASSERT_TRUE(WaitForPage(session, 2)) << session.ScreenText();
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
  EXPECT_EQ(ReadFile("tipparam"), "2\r\n15\r\n14\r\n1\r\n");
}

// Started where the terminal is not its controlling one, the viewer still takes the user's
// interrupt key (Ctrl-C, or what stty set) as the break, and the terminal signals nobody
// else; where another key interrupts, Ctrl-C is a key like any other.
TEST(TerminalEdges, TheInterruptKeyIsTheBreakWithoutAControllingTerminal) {
  const struct {
    const char* name;
    const char* set_up;
    char interrupt;
  } cases[] = {{"Ctrl-C", "", '\x03'}, {"Ctrl-G set by stty", "stty intr ^G; ", '\x07'}};
  for (const auto& c : cases) {
    TempDir dir;
    WriteLibrary();
    VtermSession::Options options;
    options.program = "/bin/sh";
    options.arguments = {
        "-c", std::string(c.set_up) + "setsid -w " + TIPVIEW_BINARY + " -s; echo status=$?"};
    VtermSession session(options);
    ASSERT_TRUE(WaitForPage(session, 1)) << c.name << "\n" << session.ScreenText();
    session.Send(c.interrupt == '\x03' ? "x" : "\x03");
    ASSERT_TRUE(WaitForPage(session, 2)) << c.name << "\n" << session.ScreenText();
    session.Send(std::string(1, c.interrupt));
    ASSERT_TRUE(session.WaitForTextAnywhere("status=255", 3000ms)) << c.name << "\n"
                                                                   << session.ScreenText();
    EXPECT_EQ(ExitCode(session.WaitExit()), 0) << c.name;
    termios now = session.ModesNow();
    EXPECT_EQ(now.c_cc[VINTR], static_cast<cc_t>(c.interrupt)) << c.name;
    now.c_cc[VINTR] = session.ModesBefore().c_cc[VINTR];
    EXPECT_TRUE(VtermSession::SameModes(session.ModesBefore(), now)) << c.name;
    EXPECT_FALSE(session.OnAlternateScreen()) << c.name;
    EXPECT_EQ(ReadFile("tipparam"), kStandardSettings) << c.name;
  }
}

// After the terminal is handed back, what the run writes starts where the shell left the
// cursor: nothing moves it first.
TEST(TerminalEdges, WhatIsWrittenAfterTheHandBackStartsAtTheShellsCursor) {
  struct Case {
    const char* name;
    const char* key;
    bool remove_library;
    const char* text;
  };
  const Case cases[] = {
      {"Ctrl-C", "\x03", false, "^C"},
      {"an error", "x", true, "tipview:"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteLibrary();
    VtermSession session(Viewer());  // the shell's prompt "$ " leaves the cursor at 3, 3
    ASSERT_TRUE(WaitForPage(session, 1)) << c.name;
    if (c.remove_library) std::filesystem::remove("tips.ran");
    session.Send(c.key);
    session.WaitExit();
    const std::string text = c.text;
    EXPECT_TRUE(session.WaitForText(3, 3, text)) << c.name << "\n" << session.ScreenText();
    EXPECT_EQ(session.TextAt(1, 3, 2), "$ ") << c.name << ": the prompt was written over";
  }
}

// A settings file's bytes quoted in the explanation are shown, never sent as controls.
TEST(TerminalEdges, BytesOfAFileInAMessageAreEscaped) {
  TempDir dir;
  WriteFile("tips.ran", Library(NumberedTips(1)));
  WriteFile("tipparam",
            "0\r\n\x9d"
            "2;TITLE\x9c\x9b"
            "7m\x9b"
            "41m\x9b"
            "2J\r\n14\r\n1\r\n");
  VtermSession session(Viewer({"-s"}, {{"LANG", "C"}}));
  EXPECT_EQ(ExitCode(session.WaitExit()), 106);
  EXPECT_TRUE(session.WaitForTextAnywhere("\\x9d2;TITLE\\x9c\\x9b7m\\x9b41m\\x9b2J"))
      << session.Output();
  for (const char c : session.Output()) EXPECT_NE(static_cast<unsigned char>(c), 0x9b);
}

// A signal the shell left ignored (nohup's SIGHUP) stays ignored while the viewer runs.
TEST(TerminalEdges, ASignalTheShellIgnoredStaysIgnored) {
  TempDir dir;
  WriteLibrary();
  VtermSession::Options options;
  options.program = "/bin/sh";
  options.arguments = {"-c", std::string("trap '' HUP; exec ") + TIPVIEW_BINARY + " -s"};
  VtermSession session(options);
  ASSERT_TRUE(WaitForPage(session, 1)) << session.ScreenText();
  session.Signal(SIGHUP);
  session.Send("x");
  ASSERT_TRUE(WaitForPage(session, 2)) << "ended by an ignored SIGHUP";
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
  EXPECT_EQ(ReadFile("tipparam"), "2\r\n15\r\n14\r\n1\r\n");
}

}  // namespace
}  // namespace tipview::testing
